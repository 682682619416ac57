// The autoplay player over whole headless runs: a new player's first battle is won and reported the
// same way for the same seed, another seed plays differently, and a forced hard level is lost.
#include "app/Autoplay.h"
#include "content/Content.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/util/Random.h"
#include "game/backend/BackendTime.h"
#include "game/backend/GameData.h"
#include "game/battle/BaseWeapon.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Plays a whole battle without window or sound in fixed steps of 1/60 second and hands back the
// report line, which the tests compare as text or read as JSON. The settings store, random
// numbers, input, backend clock and managers are shared by the process, so a run sets them up
// before the engine exists and closes or resets them after it is gone; without that a second run
// would not start like the first. A test's own preparation runs once the start scene is loaded and
// before autoplay is installed.
std::string PlayRun(std::uint32_t seed, const std::function<void()>& beforeStart = {}) {
    // One folder per process: the same test may run at the same time in another checkout.
    const fs::path dir = fs::temp_directory_path() /
                         ("bowkeep-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string report = (dir / "report.jsonl").string();
    SettingsStore::Main().Open((dir / "settings.db").string());
    Random::InitState(seed);
    Input::Reset();
    // The backend's clock runs with the frames, as in the game's headless runs: a report never
    // depends on how fast the machine is.
    auto clock = std::make_shared<BackendCore::ManualClock>();
    BackendCore::GameData::SetClock(clock);
    {
        // The inner block ends the engine, and with it the scene's objects, before the clock,
        // store and managers they use are taken away.
        Engine engine;
        engine.AddSystem<InputSystem>(false);
        engine.AddSystem<UISystem>();
        engine.AddSystem<PhysicsSystem>();
        engine.AddSystem<AnimationSystem>();
        engine.AddSystem<AudioSystem>(false);
        engine.AddSystem<RenderSystem>(RenderSystem::Backend::None);
        content::RegisterContent();
        engine.LoadSceneNow(content::kStartScene);
        if (beforeStart) beforeStart();
        AutoplayOptions options;
        options.reportPath = report;
        InstallAutoplay(engine, options);
        // The limit is 18,000 frames, five minutes at 60 a second, so a battle that never ends
        // cannot hang the test. Normally the request to quit ends the loop earlier.
        for (int frame = 0; frame < 60 * 60 * 5 && !engine.quitRequested(); ++frame) {
            // The clock moves before the tick, so the frame already sees its own time.
            clock->AdvanceSeconds(1.0 / 60.0);
            engine.Tick(1.0f / 60.0f);
        }
    }
    BackendCore::GameData::SetClock(nullptr);
    SettingsStore::Main().Close();
    BackendCore::GameData::ResetForTests();
    GameManager::ResetStatics();
    LevelManager::ResetInstance();
    std::ifstream in(report);
    std::string line, extra;
    // If no report was written the line stays empty, which the callers' checks then turn into a
    // failure.
    std::getline(in, line);
    EXPECT_FALSE(std::getline(in, extra)) << "one line per battle";
    fs::remove_all(dir);
    return line;
}

Json Parse(const std::string& line) {
    auto j = json::Parse(line);
    EXPECT_TRUE(j.has_value()) << line;
    // A line that cannot be parsed becomes an empty object, so the caller's checks go on with
    // their fallback values instead of reading through an empty result.
    return j ? *j : Json::object();
}
} // namespace

class AutoplayTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override {
        Log::SetEcho(true);
        Log::ClearCaptured();
    }
};

TEST_F(AutoplayTest, FirstBattleIsWonAndTheSameSeedReportsTheSame) {
    const std::string first = PlayRun(3);
    RecordProperty("report", first);
    const Json r = Parse(first);
    // The keys are checked by name first because value() quietly returns its fallback for a
    // missing one.
    for (const char* key : {"level", "result", "kills", "coins", "stars", "waves", "gameSeconds", "frames",
                            "castleHpLeft", "lesson", "lessonSeconds"})
        EXPECT_TRUE(r.contains(key)) << key;
    EXPECT_EQ(r.value("lesson", ""), "bow") << "a new player's first battle opens with the bow lesson";
    EXPECT_GT(r.value("lessonSeconds", 0.0), 3.0);
    EXPECT_LT(r.value("lessonSeconds", 0.0), r.value("gameSeconds", 0.0));
    EXPECT_EQ(r.value("result", ""), "win") << first;
    EXPECT_EQ(r.value("level", 0), 1);
    EXPECT_GT(r.value("kills", 0), 0);
    EXPECT_GT(r.value("waves", 0), 0);
    // The whole line is compared, game seconds and frame count included, so any drift between two
    // runs of one seed shows here.
    EXPECT_EQ(PlayRun(3), first);
    EXPECT_NE(PlayRun(4), first);
}

TEST_F(AutoplayTest, ForcedHardLevelIsLostAndTheFireBowIsUsedThroughTheSwitch) {
    int fireShots = 0;
    // The event is static, so the handler can be attached before PlayRun builds the engine, and
    // shots has to live until the run is over.
    auto shots = BaseWeapon::onShoot.Subscribe([&](BaseWeapon* w) {
        if (w->ItemType() == BackendCore::InventoryItemType::WeaponSecondary) ++fireShots;
    });
    const std::string line = PlayRun(5, [] {
        // A stand-in for the HUD's weapon switch, which the player finds by its name.
        GameObject* canvas = GameObject::Create("TestHud");
        canvas->AddComponent<Canvas>();
        // Without this, loading the battle's scene would remove the canvas together with the start
        // scene.
        DontDestroyOnLoad(canvas);
        RectTransform* rt = RectTransform::Create("WeaponSwitch", canvas->transform());
        rt->Place(Vector2(1, 0), Vector2(-160, 160), Vector2(220, 220));
        rt->gameObject()->AddComponent<Image>();
        rt->gameObject()->AddComponent<Button>()->AddOnClick([] {
            // The player is looked up at each click because it does not exist yet when the button
            // is made. A click outside a battle finds no level or player and does nothing.
            LevelManager* lm = LevelManager::InstanceIfAlive();
            if (LevelController* lc = lm ? lm->GetLevelController() : nullptr)
                if (PlayerController* p = lc->GetPlayerController()) p->SwapWeapon();
        });
        LevelManager* lm = FindObjectOfType<LevelManager>();
        // A failed ASSERT leaves only this lambda; PlayRun carries on, and the test is still
        // marked as failed.
        ASSERT_NE(lm, nullptr);
        // These values replace the new player's own progress, which would otherwise lead to the
        // easy first battle.
        lm->levelTestingData.enabled = true;
        lm->levelTestingData.completedLevels = 30;
        lm->levelTestingData.difficulty = 4.0f;
        lm->levelTestingData.playerDps = 400.0f;
    });
    RecordProperty("report", line);
    const Json r = Parse(line);
    EXPECT_EQ(r.value("result", ""), "loss") << line;
    // The fallback is -1 because 0 is the expected value: a missing key must not pass as a loss
    // without stars or castle health.
    EXPECT_EQ(r.value("stars", -1), 0);
    EXPECT_EQ(r.value("castleHpLeft", -1.0), 0.0);
    EXPECT_GT(fireShots, 0) << "crowds and tough units call for the fire bow";
}
