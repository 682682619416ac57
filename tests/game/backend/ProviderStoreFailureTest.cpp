// The provider and the facade when the store fails: locked, full or read-only disks are refusals that
// say why and change nothing; a battle result waits for the store; odd stored values are kept before
// anything is written over them; timers survive a clock set wrong.
#include "BackendFixture.h"

#include "TestSupport/StoreFaults.h"
#include "game/backend/ClockJumps.h"

#include <sqlite3.h>

#include <climits>

using namespace BackendTest;
using store_faults::Locker;

namespace {
int ErrorLinesNaming(const std::string& text) {
    int n = 0;
    for (const auto& line : engine::Log::Lines())
        if (line.level == engine::LogLevel::Error && line.text.find(text) != std::string::npos) ++n;
    return n;
}
} // namespace

class ProviderStoreFailureTest : public BackendFixture {
  protected:
    void SetUp() override {
        BackendFixture::SetUp();
        store.SetLockWait(10, 2);
    }
    std::string Path() const { return (dir / "settings.db").string(); }
    // Starts the game side through the facade, as the game does.
    void StartGame() {
        GameData::SetApi(std::make_shared<BackendProviderLocalSave>("PLAYER_SAVE", &store, clock));
        bool ok = false;
        auto sub = GameData::onBackendInitialized.Subscribe([&](bool r) { ok = r; });
        GameData::Api()->InitializeRequest([&](const InitializeResponse& r) {
            if (r.success) GameData::SetUser(r.user);
            ok = r.success;
        });
        ASSERT_TRUE(ok);
    }
    SessionResult Win() {
        SessionResult s;
        s.levelComplete = true;
        s.hpPercentLeft = 1.0f;
        s.coins = 10;
        return s;
    }
    void PutRaw(const std::string& sqlValue) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
        const std::string sql = "INSERT INTO prefs VALUES('PLAYER_SAVE', " + sqlValue +
                                ") ON CONFLICT(key) DO UPDATE SET value = excluded.value;";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
};

// A start-up that cannot read the record never starts a new player over it.
TEST_F(ProviderStoreFailureTest, LockedStoreAtStartUpIsARefusalNotANewPlayer) {
    Init();
    Edit([](User& u) { u.lastUnlockedLevel = 9; });
    store.Close();
    {
        Locker lock(Path(), true);
        ASSERT_TRUE(lock.ok());
        engine::SettingsStore locked;
        locked.SetLockWait(10, 2);
        EXPECT_EQ(locked.Open(Path()).status, engine::StoreStatus::Busy);
        BackendProviderLocalSave p("PLAYER_SAVE", &locked, clock);
        auto r = Ask<InitializeResponse>([&](auto cb) { p.InitializeRequest(cb); });
        EXPECT_FALSE(r.success);
        EXPECT_TRUE(r.storeFailed);
        EXPECT_FALSE(r.error.empty());
        EXPECT_FALSE(r.user);
        lock.Release();
        auto again = Ask<InitializeResponse>([&](auto cb) { p.InitializeRequest(cb); });
        ASSERT_TRUE(again.success);
        EXPECT_EQ(again.user->lastUnlockedLevel, 9);
        EXPECT_EQ(SaveFormat::Read(locked.GetString("PLAYER_SAVE")).user->lastUnlockedLevel, 9);
        EXPECT_FALSE(locked.HasKey("PLAYER_SAVE_BACKUP"));
    }
    ASSERT_TRUE(store.Open(Path()));
}

// Each request that changes the record is refused while the store takes no writes: the answer says
// why, the game's values in it are the stored ones, and the stored record is unchanged.
TEST_F(ProviderStoreFailureTest, EveryChangingRequestIsRefusedWhenTheWriteFails) {
    Init();
    Edit([&](User& u) {
        u.wallet.softCurrency = 1000;
        u.wallet.hardCurrency = 100;
        u.userLives.current = 6;
        u.lastUnlockedLevel = 5;
        u.inventory.AddItem(InventoryItemType::PowerUpDynamite, 2, 0);
        u.inventory.lootBoxes.push_back({"box-1", Box(0, 30, 10, 1), false, {}});
        u.inventory.lootBoxes.push_back({"box-2", Box(0, 30, 10, 1), true, {}});
    });
    const std::string before = store.GetString("PLAYER_SAVE");
    Locker lock(Path(), false);
    ASSERT_TRUE(lock.ok());

    auto refused = [&](const BaseResponse& r, const char* what) {
        EXPECT_FALSE(r.success) << what;
        EXPECT_TRUE(r.storeFailed) << what;
        EXPECT_FALSE(r.error.empty()) << what;
    };
    refused(Push(true), "PushSessionResult");
    auto up = Ask<UpgradeItemResponse>([&](auto cb) { provider->UpgradeInventoryItemRequest(0, cb); });
    refused(up, "Upgrade");
    EXPECT_EQ(up.currentLevel, -1);
    auto buy = Ask<PurchaseItemResponse>([&](auto cb) { provider->PurchaseInventoryItemRequest(4, cb); });
    refused(buy, "Purchase");
    EXPECT_EQ(buy.softCurrency, 1000);
    auto use = Ask<ConsumeItemResponse>([&](auto cb) { provider->ConsumeInventoryItemRequest(4, cb); });
    refused(use, "Consume");
    ASSERT_TRUE(use.item);
    EXPECT_EQ(use.item->amount, 2);
    refused(Ask<AddInventoryItemResponse>(
                [&](auto cb) { provider->AddInventoryItem(InventoryItemType::PowerUpFreeze, cb); }),
            "AddInventoryItem");
    auto hero = Ask<PurchaseHeroResponse>([&](auto cb) { provider->PurchaseHero("knight", cb); });
    refused(hero, "PurchaseHero");
    EXPECT_EQ(hero.currentGems, 100);
    auto video = Ask<ClaimRewardedVideoResponse>([&](auto cb) { provider->ClaimRewardedVideo(cb); });
    refused(video, "ClaimRewardedVideo");
    EXPECT_EQ(video.currentGems, 100);
    EXPECT_FALSE(video.cooldownTimer.IsRunning()) << "no cooldown for a reward never stored";
    refused(Ask<StartLootBoxTimerResponse>([&](auto cb) { provider->StartLootBoxTimer("box-1", cb); }),
            "Start");
    auto now = Ask<UnlockLootBoxImmediatelyResponse>(
        [&](auto cb) { provider->UnlockLootBoxImmediately("box-1", cb); });
    refused(now, "UnlockNow");
    EXPECT_EQ(now.hardCurrencyLeft, 100);
    auto claim = Ask<ClaimLootBoxRewardResponse>([&](auto cb) { provider->ClaimLootBoxReward("box-2", cb); });
    refused(claim, "Claim");
    EXPECT_EQ(claim.totalCoins, 1000);
    EXPECT_FALSE(claim.rewardData);
    auto life = Ask<ConsumeLiveResponse>([&](auto cb) { provider->ConsumeLive(cb); });
    refused(life, "ConsumeLive");
    EXPECT_EQ(life.lives, 6) << "no life spent on a battle that cannot be stored";
    refused(Ask<BaseResponse>([&](auto cb) { provider->SelectHeroRequest("ranger", cb); }), "SelectHero");

    lock.Release();
    EXPECT_EQ(store.GetString("PLAYER_SAVE"), before);
    EXPECT_TRUE(Push(true).success) << "the store takes writes again";
}

// The facade keeps a battle that could not be stored and stores it, once, when the store recovers;
// the game's copy never runs ahead of the stored record.
TEST_F(ProviderStoreFailureTest, AnUnsavedWinIsKeptAndSavedOnceWhenTheStoreRecovers) {
    StartGame();
    {
        Locker lock(Path(), false);
        ASSERT_TRUE(lock.ok());
        std::optional<SessionResultResponse> answer;
        GameData::PushSessionResult(Win(), [&](const SessionResultResponse& r) { answer = r; });
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->success);
        EXPECT_TRUE(answer->storeFailed);
        EXPECT_EQ(GameData::User()->lastUnlockedLevel, 0) << "the copy does not move ahead";
        EXPECT_EQ(GameData::UnsavedResults(), 1u);
        // A second battle while the disk still fails waits behind the first.
        GameData::PushSessionResult(Win(), {});
        EXPECT_EQ(GameData::UnsavedResults(), 2u);
        EXPECT_TRUE(LogStartsWith("E: Battle result not saved ("));
        // The game retries on every request while the disk refuses: the failure is said once.
        for (int i = 0; i < 5; ++i)
            GameData::SaveUnsavedResults();
        EXPECT_EQ(ErrorLinesNaming("Battle result not saved"), 1);
        EXPECT_EQ(ErrorLinesNaming("Player record not saved"), 1);
    }
    // The next request of any kind sends the waiting results first, in order.
    GameData::AddInventoryItem(InventoryItemType::PowerUpFreeze, {});
    EXPECT_EQ(GameData::UnsavedResults(), 0u);
    EXPECT_EQ(Stored()->lastUnlockedLevel, 2);
    EXPECT_EQ(GameData::User()->lastUnlockedLevel, 2);
    EXPECT_EQ(Stored()->wallet.softCurrency, 20);
    EXPECT_TRUE(engine::Log::Contains("Battle result saved: won, levels won 2", engine::LogLevel::Info));
    // Nothing is sent twice.
    EXPECT_TRUE(GameData::SaveUnsavedResults());
    EXPECT_EQ(Stored()->lastUnlockedLevel, 2);
}

// Whatever is stored under the key that is not a readable text is kept, as it is, under the backup
// key before a new record is written; one error line names where.
struct OddValueCase {
    const char* name;
    std::string sql;
    engine::StoredValue::Type type;
};

class OddStoredValueTest : public ProviderStoreFailureTest,
                           public ::testing::WithParamInterface<OddValueCase> {};

TEST_P(OddStoredValueTest, IsKeptUnderTheBackupKeyBeforeANewRecord) {
    PutRaw(GetParam().sql);
    engine::Log::ClearCaptured();
    auto user = Init();
    ASSERT_TRUE(user);
    EXPECT_TRUE(user->isNew);
    engine::StoredValue kept;
    ASSERT_TRUE(store.Read("PLAYER_SAVE_BACKUP", kept));
    EXPECT_EQ(kept.type, GetParam().type);
    EXPECT_EQ(ErrorLinesNaming("kept under PLAYER_SAVE_BACKUP"), 1);
    // Told in words a player can use: no key names.
    const std::string notice = store.GetString(BackendProviderLocalSave::NoticeKey);
    EXPECT_NE(notice.find("The damaged save is kept"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("PLAYER_SAVE"), std::string::npos) << notice;
    EXPECT_EQ(store.GetString(BackendProviderLocalSave::RestoreOfferKey), "PLAYER_SAVE_BACKUP")
        << "the copy is offered back";
    store.DeleteKey(BackendProviderLocalSave::RestoreOfferKey); // asked
    // The next start finds its own record and keeps nothing more.
    engine::Log::ClearCaptured();
    Init();
    EXPECT_FALSE(store.HasKey("PLAYER_SAVE_BACKUP_2"));
    EXPECT_EQ(ErrorLinesNaming("PLAYER_SAVE_BACKUP"), 0);
    // Brought back, the copy still cannot be read: a new player again, and no second offer of it.
    ASSERT_TRUE(BackendProviderLocalSave::RestoreBackup(store, "PLAYER_SAVE", "PLAYER_SAVE_BACKUP"));
    EXPECT_FALSE(BackendProviderLocalSave::KeptCopyReads(store, "PLAYER_SAVE"));
    auto again = Init();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isNew);
    EXPECT_FALSE(store.HasKey(BackendProviderLocalSave::RestoreOfferKey));
}

INSTANTIATE_TEST_SUITE_P(
    Values, OddStoredValueTest,
    ::testing::Values(OddValueCase{"Blob", "x'7b226c617374556e6c6f636b65644c6576656c223a2035307d'",
                                   engine::StoredValue::Type::Blob},
                      OddValueCase{"Integer", "42", engine::StoredValue::Type::Integer},
                      OddValueCase{"Real", "4.5", engine::StoredValue::Type::Real},
                      OddValueCase{"NotJson", "'not a record at all'", engine::StoredValue::Type::Text}),
    [](const ::testing::TestParamInfo<OddValueCase>& info) { return std::string(info.param.name); });

TEST_F(ProviderStoreFailureTest, DuplicateKeysAreKeptBeforeTheRecordIsRewritten) {
    Init();
    Edit([](User& u) {
        u.inventory.lootBoxes.push_back({"a", Box(0, 5, 1, 0), false, {}});
        u.inventory.lootBoxes.push_back({"b", Box(0, 5, 1, 0), false, {}});
    });
    std::string text = store.GetString("PLAYER_SAVE");
    const auto at = text.find("\"preDesignedLootBoxId\"");
    ASSERT_NE(at, std::string::npos);
    text.insert(at, "\"lootBoxes\": [],\n        ");
    store.SetString("PLAYER_SAVE", text);
    engine::Log::ClearCaptured();
    Init();
    EXPECT_EQ(store.GetString("PLAYER_SAVE_BACKUP"), text) << "both boxes are still in the kept text";
    EXPECT_EQ(ErrorLinesNaming("inventory.lootBoxes: given twice"), 1);
    EXPECT_EQ(ErrorLinesNaming("the original is kept under PLAYER_SAVE_BACKUP"), 1);
}

TEST_F(ProviderStoreFailureTest, BackupThatCannotBeWrittenLeavesTheOriginalAlone) {
    store.SetString("PLAYER_SAVE", "{ not json");
    Locker lock(Path(), false);
    ASSERT_TRUE(lock.ok());
    auto r = Ask<InitializeResponse>([&](auto cb) { provider->InitializeRequest(cb); });
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(r.storeFailed);
    lock.Release();
    EXPECT_EQ(store.GetString("PLAYER_SAVE"), "{ not json");
    EXPECT_FALSE(store.HasKey("PLAYER_SAVE_BACKUP"));
}

// With every backup key taken by other values, the last one is given to the newest unreadable record
// (and says so); the older ones stay as they are. The same record again takes no further key.
TEST_F(ProviderStoreFailureTest, WithAllBackupKeysTakenTheLastIsReused) {
    for (int slot = 1; slot <= BackendProviderLocalSave::BackupSlots; ++slot)
        store.SetString(provider->BackupKey(slot), "kept " + std::to_string(slot));
    store.SetString("PLAYER_SAVE", "{ not json");
    auto r = Ask<InitializeResponse>([&](auto cb) { provider->InitializeRequest(cb); });
    EXPECT_TRUE(r.success) << "a new player, the unreadable record kept";
    const std::string last = provider->BackupKey(BackendProviderLocalSave::BackupSlots);
    EXPECT_EQ(store.GetString(last), "{ not json");
    for (int slot = 1; slot < BackendProviderLocalSave::BackupSlots; ++slot)
        EXPECT_EQ(store.GetString(provider->BackupKey(slot)), "kept " + std::to_string(slot));
    EXPECT_EQ(ErrorLinesNaming("All backup keys are used; " + last + " is replaced by the newer record"), 1);
}

TEST_F(ProviderStoreFailureTest, RestoreBackupKeepsTheCurrentRecordFirst) {
    Init();
    Edit([](User& u) { u.lastUnlockedLevel = 3; });
    const std::string current = store.GetString("PLAYER_SAVE");
    store.SetString("PLAYER_SAVE_BACKUP", "{\"lastUnlockedLevel\": 40}");
    ASSERT_TRUE(BackendProviderLocalSave::RestoreBackup(store, "PLAYER_SAVE", "PLAYER_SAVE_BACKUP"));
    EXPECT_EQ(store.GetString("PLAYER_SAVE"), "{\"lastUnlockedLevel\": 40}");
    EXPECT_EQ(store.GetString("PLAYER_SAVE_BACKUP_2"), current);
    EXPECT_FALSE(BackendProviderLocalSave::RestoreBackup(store, "PLAYER_SAVE", "PLAYER_SAVE_BACKUP_7"));
    EXPECT_EQ(store.GetString("PLAYER_SAVE"), "{\"lastUnlockedLevel\": 40}");
}

// Lives below zero read as zero and must come back over time, not stay at zero for good.
TEST_F(ProviderStoreFailureTest, RepairedNegativeLivesRefillOverTime) {
    Init();
    std::string text = store.GetString("PLAYER_SAVE");
    const auto at = text.find("\"current\": 6");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 12, "\"current\": -3");
    store.SetString("PLAYER_SAVE", text);
    auto user = Init();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userLives.current, 0);
    EXPECT_TRUE(user->userLives.timer.IsRunning());
    clock->AdvanceSeconds(config->liveRefillTimeInSeconds * 2.0);
    auto r = Ask<ConsumeLiveResponse>([&](auto cb) { provider->ConsumeLive(cb); });
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.lives, 1) << "two lives came back, one spent";
}

TEST_F(ProviderStoreFailureTest, UnlockingAnUnlockedBoxChargesNothing) {
    Init();
    Edit([](User& u) {
        u.wallet.hardCurrency = 50;
        u.inventory.lootBoxes.push_back({"open", Box(0, 60, 1, 0), true, {}});
    });
    auto r = Ask<UnlockLootBoxImmediatelyResponse>(
        [&](auto cb) { provider->UnlockLootBoxImmediately("open", cb); });
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.hardCurrencyLeft, 50);
    EXPECT_EQ(Stored()->wallet.hardCurrency, 50);
}

TEST_F(ProviderStoreFailureTest, TheLastLevelNeverOverflows) {
    Init();
    Edit([](User& u) { u.lastUnlockedLevel = INT_MAX; });
    auto r = Push(true);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.numberOfCompletedLevels, INT_MAX);
    EXPECT_EQ(Stored()->lastUnlockedLevel, INT_MAX);
}

// The clock set a year ahead and then put right, or set back a day: lives and chests wait no longer
// than their own durations, and no chest costs more than its full price. A forward jump simply runs
// timers out, as the rules ask.
TEST_F(ProviderStoreFailureTest, TimersSurviveClockJumps) {
    config->liveRefillTimeInSeconds = 60;
    config->liveFreeLevels = 0;
    Init();
    Edit([](User& u) {
        u.wallet.hardCurrency = 1000;
        u.inventory.lootBoxes.push_back({"chest", Box(0, 30, 5, 0), false, {}});
    });
    const Ticks real = clock->Now();

    // A year ahead: a life spent and a chest started there.
    clock->Set(real + 365 * ticks::PerDay);
    ASSERT_TRUE(Ask<ConsumeLiveResponse>([&](auto cb) { provider->ConsumeLive(cb); }).success);
    ASSERT_TRUE(
        Ask<StartLootBoxTimerResponse>([&](auto cb) { provider->StartLootBoxTimer("chest", cb); }).success);
    clock->Set(real); // put right
    engine::Log::ClearCaptured();
    EXPECT_FALSE(
        Ask<ClaimLootBoxRewardResponse>([&](auto cb) { provider->ClaimLootBoxReward("chest", cb); }).success)
        << "still counting down";
    EXPECT_FALSE(
        Ask<ClaimLootBoxRewardResponse>([&](auto cb) { provider->ClaimLootBoxReward("chest", cb); }).success);
    auto stored = Stored();
    const LootBox* chest = stored->inventory.FindLootBox("chest");
    ASSERT_TRUE(chest);
    EXPECT_EQ(chest->currentTimer.timerStart, real);
    EXPECT_LE(chest->currentTimer.timerEnd - real, 30 * ticks::PerMinute);
    EXPECT_EQ(stored->userLives.timer.timerStart, real);
    EXPECT_EQ(engine::Log::Count("Clock set back: timer start in the future taken as now (userLives.timer, "
                                 "inventory.lootBoxes[0].currentTimer)",
                                 engine::LogLevel::Warning),
              1)
        << "logged once";
    clock->AdvanceSeconds(60);
    auto life = Ask<ConsumeLiveResponse>([&](auto cb) { provider->ConsumeLive(cb); });
    EXPECT_TRUE(life.success);
    EXPECT_EQ(life.lives, 5) << "the spent life came back within its own interval";
    clock->AdvanceSeconds(30 * 60);
    EXPECT_TRUE(
        Ask<ClaimLootBoxRewardResponse>([&](auto cb) { provider->ClaimLootBoxReward("chest", cb); }).success);

    // Started now, clock set back a day: the price is that of the whole wait, not of a day.
    Edit([](User& u) { u.inventory.lootBoxes.push_back({"late", Box(0, 30, 5, 0), false, {}}); });
    ASSERT_TRUE(
        Ask<StartLootBoxTimerResponse>([&](auto cb) { provider->StartLootBoxTimer("late", cb); }).success);
    clock->Advance(-ticks::PerDay);
    auto price = Ask<UnlockLootBoxImmediatelyResponse>(
        [&](auto cb) { provider->UnlockLootBoxImmediately("late", cb); });
    EXPECT_TRUE(price.success);
    EXPECT_EQ(1000 - price.hardCurrencyLeft, config->GetUnlockNowCost(30)) << "6 gems, never 294";

    // Forward: a chest started and the clock a year ahead runs out, as designed.
    Edit([](User& u) { u.inventory.lootBoxes.push_back({"fwd", Box(0, 30, 5, 0), false, {}}); });
    ASSERT_TRUE(
        Ask<StartLootBoxTimerResponse>([&](auto cb) { provider->StartLootBoxTimer("fwd", cb); }).success);
    clock->Advance(365 * ticks::PerDay);
    EXPECT_TRUE(
        Ask<ClaimLootBoxRewardResponse>([&](auto cb) { provider->ClaimLootBoxReward("fwd", cb); }).success);
}

// A record corrected for a clock set back but not yet written (the disk would not take it) is read
// again with the same corrected times: the chest runs out when the game's copy says it does.
TEST_F(ProviderStoreFailureTest, TimersPulledBackStayPutWhileTheCorrectionCannotBeWritten) {
    Init();
    Edit([](User& u) { u.inventory.lootBoxes.push_back({"chest", Box(0, 30, 5, 0), false, {}}); });
    const Ticks real = clock->Now();
    clock->Set(real + 15 * ticks::PerMinute);
    ASSERT_TRUE(
        Ask<StartLootBoxTimerResponse>([&](auto cb) { provider->StartLootBoxTimer("chest", cb); }).success);
    clock->Set(real);
    {
        Locker lock(Path(), false);
        ASSERT_TRUE(lock.ok());
        // Past the start stored before the correction, too.
        for (int minutes : {0, 10, 20}) {
            clock->Set(real + minutes * ticks::PerMinute);
            EXPECT_FALSE(Ask<ClaimLootBoxRewardResponse>([&](auto cb) {
                             provider->ClaimLootBoxReward("chest", cb);
                         }).success)
                << "still counting down at minute " << minutes;
        }
    }
    clock->Set(real + 30 * ticks::PerMinute + ticks::PerSecond);
    EXPECT_TRUE(
        Ask<ClaimLootBoxRewardResponse>([&](auto cb) { provider->ClaimLootBoxReward("chest", cb); }).success)
        << "runs out 30 minutes after the first correction, not after the last read";
}

// What keeps a new player from starting is told in words with the folder, until it goes away.
TEST_F(ProviderStoreFailureTest, StartUpProblemsAreToldWithTheFolderUntilTheyGoAway) {
    store.Close();
    struct Case {
        const char* name;
        const char* words;
        std::function<bool(store_faults::ScratchMount&, const std::string& db)> harm;
        std::function<void(store_faults::ScratchMount&, const std::string& db)> mend;
    };
    const Case cases[] = {
        {"disk full", "The device is full",
         [](store_faults::ScratchMount& m, const std::string&) {
             m.Fill();
             return true;
         },
         [](store_faults::ScratchMount& m, const std::string&) { m.Free(); }},
        {"read-only", "cannot be written",
         [](store_faults::ScratchMount& m, const std::string&) { return m.SetReadOnly(true); },
         [](store_faults::ScratchMount& m, const std::string&) { m.SetReadOnly(false); }},
        {"another layout", "cannot be used",
         [](store_faults::ScratchMount&, const std::string& db) {
             sqlite3* other = nullptr;
             sqlite3_open(db.c_str(), &other);
             const bool ok =
                 sqlite3_exec(other, "CREATE TABLE prefs(a, b);", nullptr, nullptr, nullptr) == SQLITE_OK;
             sqlite3_close(other);
             return ok;
         },
         [](store_faults::ScratchMount&, const std::string& db) {
             sqlite3* other = nullptr;
             sqlite3_open(db.c_str(), &other);
             sqlite3_exec(other, "DROP TABLE prefs;", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         }},
    };
    for (const Case& c : cases) {
        const std::filesystem::path folder = dir / "mnt";
        store_faults::ScratchMount mount(folder, "400k");
        if (!mount.ok()) GTEST_SKIP() << "needs root to mount a small disk";
        const std::string db = (folder / "settings.db").string();
        ASSERT_TRUE(c.harm(mount, db)) << c.name;
        engine::SettingsStore s;
        s.SetLockWait(10, 1);
        s.Open(db);
        GameData::SetSettingsStore(&s);
        bool started = true;
        auto sub = GameData::onBackendInitialized.Subscribe([&](bool ok) { started = ok; });
        GameData::InitializeGameData(BackendProviderType::LocalSave, config);
        EXPECT_FALSE(started) << c.name;
        const std::string& words = GameData::StartupProblem();
        EXPECT_NE(words.find(c.words), std::string::npos) << c.name << ": " << words;
        EXPECT_NE(words.find("Folder: " + folder.string()), std::string::npos) << c.name << ": " << words;
        EXPECT_NE(words.find("keeps trying"), std::string::npos) << c.name;
        c.mend(mount, db);
        GameData::InitializeGameData(BackendProviderType::LocalSave, config);
        EXPECT_TRUE(started) << c.name;
        EXPECT_EQ(GameData::StartupProblem(), "") << c.name;
        s.Close();
        GameData::SetSettingsStore(&store);
    }
}

// Ids the configuration does not know, and entries listed many times over, are left out with a note
// (the original kept first); a record swollen by them reads in one pass.
TEST_F(ProviderStoreFailureTest, UnknownAndRepeatedIdsAreLeftOutAndNoted) {
    Init();
    const std::string huge(100000, 'x');
    Edit([&](User& u) {
        u.inventory.heroes.push_back("ghost");
        u.inventory.heroes.push_back(huge);
        u.inventory.items.push_back({static_cast<InventoryItemType>(99), 0, 1});
        u.inventory.currentHeroId = huge;
    });
    const std::string original = store.GetString("PLAYER_SAVE");
    engine::Log::ClearCaptured();
    auto user = Init();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->inventory.heroes, (std::vector<std::string>{"archer", "ranger"}));
    EXPECT_EQ(user->inventory.items.size(), 4u);
    EXPECT_EQ(user->inventory.currentHeroId, "archer");
    EXPECT_EQ(store.GetString("PLAYER_SAVE_BACKUP"), original);
    EXPECT_EQ(ErrorLinesNaming("2 unknown hero id(s) left out (ghost, ...)"), 1);
    EXPECT_EQ(ErrorLinesNaming("unknown type 99, left out"), 1);
    for (const auto& line : engine::Log::Lines())
        EXPECT_LT(line.text.size(), 4000u) << "no stored id is logged whole";

    Edit([&](User& u) {
        for (int i = 0; i < 50000; ++i) {
            u.inventory.heroes.push_back("archer");
            u.inventory.items.push_back({InventoryItemType::Star, 0, 1});
        }
    });
    engine::Log::ClearCaptured();
    user = Init();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->inventory.heroes, (std::vector<std::string>{"archer", "ranger"}));
    EXPECT_EQ(user->inventory.items.size(), 4u);
    EXPECT_EQ(ErrorLinesNaming("listed twice, left out"), 1);
    EXPECT_EQ(Stored()->inventory.heroes.size(), 2u) << "written back repaired";
}

// A record the reader rejects for a bad byte, a number JSON has no word for or a cut-off end still
// holds the player's progress: what reads is taken, the original is kept, and the player is told in
// words.
TEST_F(ProviderStoreFailureTest, AnUnreadableRecordIsMendedNotReplacedByANewPlayer) {
    Init();
    Edit([](User& u) {
        u.lastUnlockedLevel = 7;
        u.wallet.softCurrency = 120;
    });
    const std::string good = store.GetString("PLAYER_SAVE");
    auto replaced = [&](const std::string& what, const std::string& with) {
        std::string text = good;
        const auto at = text.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        return text.replace(at, what.size(), with);
    };
    struct Case {
        const char* name;
        std::string text;
        int coins;
    };
    const Case cases[] = {
        {"NaN", replaced("\"dynamicDPSMultiplier\": 0.95", "\"dynamicDPSMultiplier\": NaN"), 120},
        {"1e999", replaced("\"hardCurrency\": 0", "\"hardCurrency\": 1e999"), 120},
        {"NUL byte", replaced("\"currentHeroId\": \"", std::string("\"currentHeroId\": \"\0", 19)), 120},
        {"not UTF-8",
         replaced("\"archer\"", "\"arch\xff\xfe"
                                "er\""),
         120},
        {"cut off", good.substr(0, good.size() * 6 / 10), 120},
        {"cut off early", good.substr(0, good.find("\"softCurrency\"") + 15), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(SaveFormat::Read(c.text).user) << "the reader takes it as it stands";
        store.SetString("PLAYER_SAVE", c.text);
        store.DeleteKey("PLAYER_SAVE_BACKUP");
        auto user = Init();
        ASSERT_TRUE(user);
        EXPECT_FALSE(user->isNew);
        EXPECT_EQ(user->lastUnlockedLevel, 7);
        EXPECT_EQ(user->wallet.softCurrency, c.coins);
        EXPECT_EQ(store.GetString("PLAYER_SAVE_BACKUP"), c.text);
        EXPECT_EQ(store.GetString(BackendProviderLocalSave::NoticeKey),
                  "Your save was damaged and has been mended. The original is kept.");
        ASSERT_TRUE(Stored()) << "written back readable";
        store.SetString("PLAYER_SAVE", good);
    }
}
