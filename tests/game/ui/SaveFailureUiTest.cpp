// The interface when the save cannot be written: the win stays on its panel with the failure toast,
// the next tap stores it once the disk takes writes again; a kept copy is named to the player once;
// the last level of all still shows.
#include "UiScenarioFixture.h"

#include "TestSupport/StoreFaults.h"
#include "game/backend/BackendProviderLocalSave.h"
#include "game/ui/Popups.h"
#include "game/ui/ResultPanelSteps.h"
#include "game/ui/TooltipController.h"

#include <climits>
#include <filesystem>
#include <unistd.h>

using namespace ui_test;

namespace {
// The game's store on a file, so another connection can lock it; back in memory afterwards.
class FileStore {
  public:
    FileStore() {
        dir = std::filesystem::temp_directory_path() /
              ("bk_ui_store_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "settings.db").string();
        SettingsStore::Main().Open(path);
        SettingsStore::Main().SetLockWait(10, 2);
    }
    ~FileStore() {
        SettingsStore::Main().SetLockWait(2000, 3);
        SettingsStore::Main().Open(":memory:");
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::string path;
};
} // namespace

TEST_F(UiScenario, AWinThatCannotBeStoredStaysWithTheToastAndIsStoredOnceOnTheNextTap) {
    FileStore file;
    StartAs(1, 6);
    EmptyWaves(2);
    PlayToBattle();
    ASSERT_TRUE(RunUntil([this] { return Current() == "LevelWin"; }, 10.0f));
    auto* win = Panel<PanelLevelWin>();
    ASSERT_TRUE(RunUntil([win] { return win->btnContinue->activeSelf(); }, 8.0f));
    engine.RunSeconds(0.5f);
    const int before = StoredLevel();
    {
        store_faults::Locker lock(file.path, false);
        ASSERT_TRUE(lock.ok());
        ASSERT_TRUE(Tap("ContinueButton"));
        RunUntil([] { return false; }, 2.0f);
        EXPECT_EQ(TooltipController::Instance()->message(), result_panel::SaveFailedText);
        EXPECT_EQ(Current(), "LevelWin") << "the player stays with the unsaved win";
        EXPECT_LT(ScreenFade::Instance()->Coverage(), 0.01f) << "the fade is lifted";
        EXPECT_EQ(GameData::User()->lastUnlockedLevel, before) << "the copy does not run ahead";
        EXPECT_EQ(GameData::UnsavedResults(), 1u);
    }
    ASSERT_TRUE(Tap("ContinueButton"));
    ASSERT_TRUE(RunUntil([this] { return Current() == "Menu"; }, 5.0f));
    EXPECT_EQ(StoredLevel(), before + 1) << "stored once";
    EXPECT_EQ(GameData::UnsavedResults(), 0u);
}

TEST_F(UiScenario, AKeptCopyIsNamedOnceAndTheLastLevelShows) {
    SettingsStore::Main().SetString(BackendCore::BackendProviderLocalSave::NoticeKey,
                                    "Your earlier save was kept as PLAYER_SAVE_BACKUP");
    StartAs(INT_MAX, 6);
    EXPECT_EQ(TooltipController::Instance()->message(), "Your earlier save was kept as PLAYER_SAVE_BACKUP");
    EXPECT_FALSE(SettingsStore::Main().HasKey(BackendCore::BackendProviderLocalSave::NoticeKey))
        << "told once";
    EXPECT_EQ(Panel<PanelMenu>()->levelLabel->text, "LEVEL 2147483648");
}

// A record that cannot be read starts a new player and keeps it; the player is asked once, in plain
// words, whether to bring it back. Bringing it back keeps the new player's record in turn and the game
// goes on from the restored one; saying no starts the new game, and nobody asks again.
TEST_F(UiScenario, AnUnreadableSaveIsOfferedBackOnce) {
    using BackendCore::BackendProviderLocalSave;
    auto& store = SettingsStore::Main();
    auto offered = [] { return FindObjectOfType<Popup_RestoreSave>(); };
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restore" : "not now");
        store.DeleteAll();
        seen.clear();
        store.SetString("PLAYER_SAVE", "%%% not a record %%%");
        content::RegisterContent();
        engine.LoadSceneNow(content::kStartScene);
        ASSERT_TRUE(RunUntil([&] { return offered() != nullptr; }, 6.0f));
        engine.RunSeconds(0.5f); // the card pops in
        EXPECT_EQ(store.GetString("PLAYER_SAVE_BACKUP", ""), "%%% not a record %%%");
        EXPECT_FALSE(store.HasKey(BackendProviderLocalSave::RestoreOfferKey)) << "marked as made";
        EXPECT_FALSE(store.HasKey(BackendProviderLocalSave::NoticeKey)) << "the popup says it instead";
        EXPECT_FALSE(Saw(GameEventType::OnGameStart)) << "the new game waits for the answer";
        if (restore) {
            // As a later version of the game would: the kept copy now reads.
            User kept;
            kept.lastUnlockedLevel = 5;
            kept.wallet = Wallet(321, 4);
            kept.inventory.heroes = {"ranger"};
            kept.inventory.currentHeroId = "ranger";
            store.SetString("PLAYER_SAVE_BACKUP", SaveFormat::Write(kept));
            ASSERT_TRUE(Tap("RestoreSaveButton"));
            ASSERT_TRUE(RunUntil([this] { return Current() == "Menu"; }, 6.0f));
            EXPECT_EQ(TooltipController::Instance()->message(), Popup_RestoreSave::RestoredText);
            ASSERT_NE(GameData::User(), nullptr);
            EXPECT_EQ(GameData::User()->lastUnlockedLevel, 5) << "the game goes on from the restored record";
            EXPECT_EQ(GameData::User()->wallet.softCurrency, 321);
            auto newPlayer = SaveFormat::Read(store.GetString("PLAYER_SAVE_BACKUP_2", ""));
            ASSERT_TRUE(newPlayer.user) << "the new player's record is kept in turn";
            EXPECT_EQ(newPlayer.user->lastUnlockedLevel, 0);
        } else {
            ASSERT_TRUE(Tap("NotNowButton"));
            EXPECT_TRUE(RunUntil([this] { return Saw(GameEventType::OnGameStart); }, 12.0f))
                << "the new player goes into the first lesson";
            EXPECT_TRUE(store.HasKey("PLAYER_SAVE_BACKUP")) << "the copy stays kept";
        }
        // The next start asks no more.
        engine.LoadSceneNow(content::kStartScene);
        RunUntil([] { return false; }, 3.0f);
        EXPECT_EQ(offered(), nullptr);
    }
}
