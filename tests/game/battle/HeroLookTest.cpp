// The hero as drawn: a distinct look per hero identifier, the bow arm following the aim and the string
// drawn while an arrow is nocked, the victory cheer, and the fall off the wall with stun stars. Frames
// are written as PNG under the temp folder ("bowkeep-hero-looks") for a person to look at.
#include "content/Content.h"
#include "content/Layers.h"
#include "content/audio/SoundBank.h"
#include "content/hero/HeroRig.h"
#include "content/hero/HeroTemplates.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "game/backend/GameData.h"
#include "game/battle/BaseWeapon.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/battle/PlayerController.h"
#include "game/battle/WeaponBow.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/enemies/RagDollController.h"
#include "game/fx/FxManager.h"
#include "game/fx/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace engine;
using namespace BackendCore;

// Runs the hero on the registered game content and the shipped configuration, in contrast to small
// test templates. Rendering goes to an offscreen target, so a test can read pixels back and save
// pictures without a window.
class HeroLookTest : public ::testing::Test {
  protected:
    HeroLookTest() : render(engine.AddSystem<RenderSystem>(RenderSystem::Backend::Offscreen)) {
        engine.AddSystem<PhysicsSystem>();
        engine.AddSystem<AnimationSystem>();
        Input::Reset();
        Log::ClearCaptured();
        // Content is registered before the hero is built from it in Hero().
        content::RegisterContent();
        config = GameDataScriptable::Load("Scriptables/GameDataConfig");
        GameData::SetConfig(config);
        GameManager::SetGamePlayConfig(GamePlayConfigScriptable::Load("Scriptables/GamePlayConfig"));
        user = std::make_shared<User>();
        // Both bows start at level 0, the second value; a test that wants other levels replaces
        // the list before it calls Hero().
        user->inventory.items = {{InventoryItemType::WeaponPrimary, 0, 1},
                                 {InventoryItemType::WeaponSecondary, 0, 1}};
        GameData::SetUser(user);
        GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        GameObject::Create("FxManager")->AddComponent<FxManager>();
        GameObject* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(Vector3(1.9f, 5.9f, -10));
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 1.6f;
        camera->backgroundColor = Color::Hex("#2B3A6B");
        auto* ground = GameObject::Create("Wall")->AddComponent<ShapeRenderer>();
        // Centre and size put the wall at x from -2 to 3.2 and y from 0 to 5, so its top edge is
        // at y = 5.
        ground->mesh().AddRect({0.6f, 2.5f}, {5.2f, 5.0f}, Color::Hex("#5B6270"));
        folder = std::filesystem::temp_directory_path() / "bowkeep-hero-looks";
        // Does nothing if the folder is already there. The destructor leaves it in place, so the
        // pictures outlast the run.
        std::filesystem::create_directories(folder);
    }
    // The singletons and static state outlive a fixture, so they are cleared here for the next
    // test. SoundManager is not among them, as just one test creates it and resets it itself.
    ~HeroLookTest() override {
        GameData::ResetForTests();
        GameManager::ResetStatics();
        BaseWeapon::ResetStatics();
        LevelManager::ResetInstance();
        FxManager::ResetInstance();
    }

    // The identifier goes into the inventory before the hero is built and initialised, so the user
    // data and the hero data passed to Initialize name the same hero. A test that calls this twice
    // destroys the earlier hero first.
    PlayerController* Hero(const std::string& id) {
        user->inventory.currentHeroId = id;
        GameObject* go = content::BuildHero(nullptr);
        auto* player = go->GetComponent<PlayerController>();
        player->Initialize(config->GetHeroDataById(id));
        return player;
    }
    // Draws afresh, so the picture shows the present pose. A failed ASSERT leaves this helper
    // alone: the calling test is marked as failed but carries on.
    void Shot(const std::string& name) {
        render.DrawNow();
        ASSERT_TRUE(render.SaveScreenshot((folder / (name + ".png")).string()));
    }
    // Reads from what has been drawn, so call Shot first when the pose has changed.
    Color32 PixelAt(Vector3 world) { return render.ReadPixel(Vector2(camera->WorldToScreenPoint(world))); }
    // The part is looked up below Model and used without a null check, so the name has to exist in
    // the rig. The result is the world angle in degrees, comparable with the atan2 value in the
    // aim test.
    float PartAngle(PlayerController* p, const char* part) {
        return math::AngleZ(p->transform()->Find(std::string("Model/") + part)->rotation());
    }

    // Declared first because render refers to a system inside it, and destroyed last for the same
    // reason.
    Engine engine;
    RenderSystem& render;
    std::shared_ptr<GameDataScriptable> config;
    std::shared_ptr<User> user;
    Camera* camera = nullptr;
    std::filesystem::path folder;
};

TEST_F(HeroLookTest, EveryShippedHeroHasItsOwnLook) {
    ASSERT_TRUE(config);
    // Six colour channels form one entry, so two heroes that share both sampled colours fall
    // together and the set ends up smaller than the hero list.
    std::set<std::tuple<int, int, int, int, int, int>> looks;
    for (const HeroData& h : config->heroes) {
        PlayerController* player = Hero(h.id);
        engine.RunFrames(30);
        Shot("skin_" + h.id);
        // Torso and head colours together tell the heroes apart.
        const Vector3 base = player->transform()->position();
        const Color32 torso = PixelAt(base + Vector3(-0.02f, 1.05f, 0));
        const Color32 head = PixelAt(base + Vector3(-0.06f, 1.62f, 0));
        looks.insert({torso.r, torso.g, torso.b, head.r, head.g, head.b});
        // Counts the active skins: 0 would mean an undressed hero, 2 or more would mean skins
        // drawn over each other.
        int shown = 0;
        for (const auto& skin : player->skinContoller->availableSkins)
            shown += skin->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1) << h.id;
        Destroy(player->gameObject());
        // One frame lets the destruction take effect, so the next picture does not show two heroes
        // at once.
        engine.RunFrames(1);
    }
    EXPECT_EQ(looks.size(), config->heroes.size());
}

TEST_F(HeroLookTest, BowArmFollowsTheAimAndTheStringIsDrawnWhenNocked) {
    PlayerController* player = Hero("ranger");
    engine.RunFrames(30);
    auto* rig = player->GetComponentInChildren<content::HeroAimRig>();
    ASSERT_NE(rig, nullptr);
    EXPECT_NEAR(rig->draw(), 1.0f, 1e-3f) << "an arrow is nocked: full draw";
    Shot("aim_rest");
    // One target lies high and far, the other low and near, so the arm has to turn both up and
    // down.
    for (auto [name, target] :
         {std::pair{"aim_high", Vector3(12, 14, 0)}, std::pair{"aim_low", Vector3(6, 0.5f, 0)}}) {
        player->ShootAt(target); // turns no aim: only touches do
        const Vector3 from = player->playerAim->transform()->position();
        // Points the aim from its own position at the target, doing by hand what a touch would do.
        // ShootAt leaves the aim alone, so without this the arm would have nothing new to follow.
        player->playerAim->transform()->SetRotation(
            glm::quatLookAtLH(glm::normalize(target - from), Vector3(0, 1, 0)));
        engine.RunFrames(2);
        EXPECT_LT(rig->draw(), 0.05f) << "released";
        // The expected angle is taken from the aim's position and not from the hero's feet, since
        // the aim is the pivot.
        const float want = std::atan2(target.y - from.y, target.x - from.x) * math::Rad2Deg;
        // Two frames after the turn the arm may still be on its way, hence 8 degrees of tolerance;
        // after 1.5 seconds it has to be within half a degree.
        EXPECT_NEAR(PartAngle(player, "ArmFront"), want, 8.0f) << name;
        Shot(std::string(name) + "_released");
        engine.RunSeconds(1.5f);
        EXPECT_NEAR(PartAngle(player, "ArmFront"), want, 0.5f) << name;
        EXPECT_NEAR(rig->draw(), 1.0f, 1e-3f) << "reloaded and drawn again";
        Shot(std::string(name) + "_drawn");
    }
    player->SwapWeapon();
    // Gives the weapon change time to finish before the picture is taken; the sound test waits
    // just as long before it shoots.
    engine.RunSeconds(0.6f);
    Shot("fire_bow");
}

// One release, one set of sounds: the string, the reload and the swish for both bows, and the fire
// arrow's roar exactly once on top.
TEST_F(HeroLookTest, EachShotPlaysEveryReleaseSoundOnce) {
    GameObject* services = GameObject::Create("Services");
    content::BuildSound(services);
    auto* sound = services->GetComponent<SoundManager>();
    ASSERT_NE(sound, nullptr);
    PlayerController* player = Hero("ranger");
    engine.RunFrames(30);
    // Counts over the whole list of played sounds, which grows during the test, so the checks
    // compare a count before the shot with one after it.
    auto count = [&](SfxType type) {
        return std::count(sound->played().begin(), sound->played().end(), type);
    };
    for (bool fire : {false, true}) {
        SCOPED_TRACE(fire ? "fire bow" : "longbow");
        if (fire) {
            player->SwapWeapon();
            engine.RunSeconds(0.6f);
        }
        // The counts are taken after the swap and its wait, so sounds from changing the bow are
        // not charged to the shot.
        const auto shoot = count(SfxType::BowShoot), fireShoot = count(SfxType::FireArrowShoot);
        const auto load = count(SfxType::BowLoad), woosh = count(SfxType::Woosh);
        player->ShootAt(Vector3(12, 8, 0));
        engine.RunSeconds(0.5f);
        EXPECT_EQ(count(SfxType::BowShoot) - shoot, 1);
        // The fire bow plays its own sound on top of BowShoot and does not replace it, so BowShoot
        // goes up by one for both bows.
        EXPECT_EQ(count(SfxType::FireArrowShoot) - fireShoot, fire ? 1 : 0);
        EXPECT_EQ(count(SfxType::BowLoad) - load, 1);
        EXPECT_EQ(count(SfxType::Woosh) - woosh, 1);
    }
    SoundManager::ResetInstance();
}

// Checks no more than that the pictures can be saved; whether the bows really grow is left to the
// person who looks at them.
TEST_F(HeroLookTest, BowsGrowWithTheirLevel) {
    for (int level : {0, 4, 8, 12}) {
        // The new levels have to be in the inventory before Hero() builds and initialises the
        // player.
        user->inventory.items = {{InventoryItemType::WeaponPrimary, level, 1},
                                 {InventoryItemType::WeaponSecondary, level, 1}};
        PlayerController* player = Hero("warden");
        engine.RunFrames(30);
        Shot("bow_level_" + std::to_string(level));
        player->SwapWeapon();
        engine.RunFrames(30);
        Shot("firebow_level_" + std::to_string(level));
        Destroy(player->gameObject());
        engine.RunFrames(1);
    }
}

TEST_F(HeroLookTest, WinCheersAndCastleFallThrowsTheHeroDown) {
    PlayerController* player = Hero("champion");
    engine.RunFrames(20);
    // The event is raised directly, as this fixture creates no game manager to raise it.
    GameManager::onGameEvent.Invoke(GameEventType::OnGameWin);
    engine.RunSeconds(0.5f);
    EXPECT_FALSE(player->playerWeapons[0]->gameObject()->activeSelf());
    EXPECT_GT(PartAngle(player, "ArmFront"), 30.0f) << "arms raised";
    Shot("win");
    Destroy(player->gameObject());
    engine.RunFrames(1);

    GameObject* ground = GameObject::Create("Ground");
    ground->SetTag("Ground");
    ground->SetLayer(content::layer::Ground);
    // The box is 2 high around y = -1, so the surface the hero lands on is at y = 0.
    ground->transform()->SetPosition(Vector3(15, -1, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vector2(60, 2));
    ground->AddComponent<ShapeRenderer>()->mesh().AddRect({0, 0}, {60, 2}, Color::Hex("#22332A"));
    player = Hero("stormcaller");
    engine.RunFrames(20);
    Transform* head = player->transform()->Find("Model/Head");
    // Remembered before the fall so that the drop can be measured at the end.
    const float headY = head->position().y;
    GameManager::onGameEvent.Invoke(GameEventType::OnGameFail);
    // Called by hand after the fail event; the fall checked below needs this step of the game-over
    // sequence too.
    player->GetComponent<PlayerFx>()->OnGameOver();
    // The two waits bracket the blast: the player is still enabled 0.6 s after the fail and
    // disabled by 0.8 s. A change to the delay has to stay inside that window.
    engine.RunSeconds(0.6f);
    EXPECT_TRUE(player->enabled());
    engine.RunSeconds(0.2f);
    EXPECT_FALSE(player->enabled()) << "input and aiming stop with the blast";
    EXPECT_TRUE(player->GetComponentInChildren<RagDollController>()->activated());
    // The camera pulls back to keep both the wall and the ground in view during the fall.
    camera->transform()->SetPosition(Vector3(5, 4, -10));
    camera->orthographicSize = 5.0f;
    for (int i = 0; i < 5; ++i) {
        // The five pictures are taken from 0.92 s to 1.40 s after the fail, one every 0.12 s.
        engine.RunSeconds(0.12f);
        Shot("fall_" + std::to_string(i));
    }
    engine.RunSeconds(2.5f);
    EXPECT_LT(head->position().y, headY - 1.0f) << "fallen off the wall";
    // Find looks for a child of the head by name, so the stars have to be attached to the head
    // itself and follow it.
    EXPECT_NE(head->Find("Fx_PlayerStun"), nullptr);
    Shot("fall_stunned");
}
