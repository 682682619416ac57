// The provider and the facade over a store with a writer thread: answers come from the store's pump
// once the record is durable, in the order of the requests, and a refused save refuses what was
// queued on it.
#include "BackendFixture.h"

#include "TestSupport/StoreFaults.h"

using namespace BackendTest;
using store_faults::Locker;

class ProviderWriterTest : public BackendFixture {
  protected:
    void SetUp() override {
        BackendFixture::SetUp();
        store.StartWriter(engine::SettingsStore::Delivery::EndOfFrame);
        store.SetLockWait(10, 2);
    }
    std::string Path() const { return (dir / "settings.db").string(); }
    // The record as a store without a writer finds it in the file.
    std::shared_ptr<User> OnDisk() {
        store.Drain();
        engine::SettingsStore plain;
        if (!plain.Open(Path())) return nullptr;
        return SaveFormat::Read(plain.GetString("PLAYER_SAVE")).user;
    }
    static SessionResult Win(int coins) {
        SessionResult s;
        s.levelComplete = true;
        s.hpPercentLeft = 1.0f;
        s.coins = coins;
        return s;
    }
};

// Two battles pushed before either answer: the second is applied to the record the first queued,
// both answer in order from the pump, and the file holds both.
TEST_F(ProviderWriterTest, RequestsInFlightAnswerInOrderFromThePumpAndBuildOnEachOther) {
    std::shared_ptr<User> started;
    provider->InitializeRequest([&](const InitializeResponse& r) { started = r.user; });
    EXPECT_FALSE(started) << "answered from the pump only";
    store.Pump();
    ASSERT_TRUE(started);

    std::vector<SessionResultResponse> answers;
    provider->PushSessionResult(Win(10), [&](const SessionResultResponse& r) { answers.push_back(r); });
    provider->PushSessionResult(Win(5), [&](const SessionResultResponse& r) { answers.push_back(r); });
    int coinsRead = -1;
    provider->GetUserDataRequest([&](const GetUserDataResponse& r) {
        EXPECT_EQ(answers.size(), 2u) << "after the answers of the writes before it";
        coinsRead = r.success && r.user ? r.user->wallet.softCurrency : -2;
    });
    EXPECT_TRUE(answers.empty());
    store.Pump();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].success);
    EXPECT_TRUE(answers[1].success);
    EXPECT_EQ(answers[0].numberOfCompletedLevels, 1);
    EXPECT_EQ(answers[1].numberOfCompletedLevels, 2);
    EXPECT_EQ(answers[1].totalCoins, 15);
    EXPECT_EQ(coinsRead, 15);
    auto disk = OnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->lastUnlockedLevel, 2);
    EXPECT_EQ(disk->wallet.softCurrency, 15);
}

// While another process holds the lock, a battle and every request queued behind it are refusals
// that say why, the game's copy stays, and the battle is saved once the lock goes: all of it told
// through the pump, frames after the request.
TEST_F(ProviderWriterTest, ARefusedSaveRefusesWhatWasQueuedOnItAndTheBattleIsSavedLater) {
    GameData::SetApi(std::make_shared<BackendProviderLocalSave>("PLAYER_SAVE", &store, clock));
    GameData::Api()->InitializeRequest([](const InitializeResponse& r) {
        if (r.success) GameData::SetUser(r.user);
    });
    store.Pump();
    ASSERT_TRUE(GameData::User());
    {
        Locker lock(Path(), false);
        ASSERT_TRUE(lock.ok());
        std::optional<SessionResultResponse> battle;
        std::optional<AddInventoryItemResponse> item;
        std::optional<GetUserDataResponse> read;
        int saving = 0;
        GameData::PushSessionResult(Win(10), [&](const SessionResultResponse& r) {
            ++saving;
            battle = r;
        });
        GameData::Api()->AddInventoryItem(InventoryItemType::PowerUpFreeze,
                                          [&](const AddInventoryItemResponse& r) { item = r; });
        GameData::Api()->GetUserDataRequest([&](const GetUserDataResponse& r) { read = r; });
        EXPECT_FALSE(battle);
        store.Pump();
        ASSERT_TRUE(battle && item && read);
        EXPECT_EQ(saving, 1);
        for (const BaseResponse* r :
             {static_cast<const BaseResponse*>(&*battle), static_cast<const BaseResponse*>(&*item),
              static_cast<const BaseResponse*>(&*read)}) {
            EXPECT_FALSE(r->success);
            EXPECT_TRUE(r->storeFailed);
            EXPECT_FALSE(r->error.empty());
        }
        EXPECT_EQ(GameData::User()->lastUnlockedLevel, 0) << "the copy does not move ahead";
        EXPECT_EQ(GameData::UnsavedResults(), 1u);
        engine::StoredValue kept;
        ASSERT_TRUE(store.Read("PLAYER_SAVE", kept));
        EXPECT_EQ(SaveFormat::Read(kept.bytes).user->lastUnlockedLevel, 0) << "reads are back on the disk's";
    }
    // The next request sends the waiting battle first; both land, in order.
    std::optional<AddInventoryItemResponse> item;
    GameData::AddInventoryItem(InventoryItemType::PowerUpFreeze, [&](const BaseResponse& r) {
        item = static_cast<const AddInventoryItemResponse&>(r);
    });
    EXPECT_EQ(GameData::UnsavedResults(), 1u) << "on its way, not yet durable";
    store.Pump();
    EXPECT_EQ(GameData::UnsavedResults(), 0u);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->success);
    EXPECT_EQ(GameData::User()->lastUnlockedLevel, 1);
    auto disk = OnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->lastUnlockedLevel, 1);
    EXPECT_EQ(disk->wallet.softCurrency, 10);
}

// The result panel asks for the waiting battles while they are already on their way: it is told
// once, with their answer, instead of never.
TEST_F(ProviderWriterTest, AskingForWaitingBattlesWhileTheyAreSentIsAnsweredWithThem) {
    GameData::SetApi(std::make_shared<BackendProviderLocalSave>("PLAYER_SAVE", &store, clock));
    GameData::Api()->InitializeRequest([](const InitializeResponse& r) { GameData::SetUser(r.user); });
    store.Pump();
    {
        Locker lock(Path(), false);
        ASSERT_TRUE(lock.ok());
        GameData::PushSessionResult(Win(10), {});
        store.Pump();
    }
    ASSERT_EQ(GameData::UnsavedResults(), 1u);
    int told = 0;
    GameData::UpdateServerTime(); // any request sends the battle first
    GameData::SaveUnsavedResults([&](const SessionResultResponse& r) {
        ++told;
        EXPECT_TRUE(r.success);
    });
    EXPECT_EQ(told, 0);
    store.Pump();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(GameData::UnsavedResults(), 0u);
}
