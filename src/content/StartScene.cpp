// The start scene: the objects that live for the whole run, over the current theme's backdrop.
#include "content/Content.h"

#include "content/Layers.h"
#include "content/enemies/EnemyTemplates.h"
#include "content/fx/FxTemplates.h"
#include "content/fx/SoundAndEffects.h"
#include "content/hero/HeroTemplates.h"
#include "content/scenes/BattleScenes.h"
#include "content/scenes/CameraRig.h"
#include "content/scenes/Scenery.h"
#include "content/tutorial/TutorialTemplates.h"
#include "content/ui/AdScreens.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/ServerTimeSimulator.h"
#include "game/battle/LevelDesigner.h"
#include "game/core/GameManager.h"
#include "game/core/LateInvoker.h"
#include "game/core/LevelManager.h"
#include "game/fx/FxManager.h"
#include "game/fx/SoundManager.h"
#include "game/services/AdsInitializer.h"
#include "game/services/AdsInterstitial.h"
#include "game/services/AdsRewarded.h"
#include "game/services/AnalyticsInitialization.h"
#include "game/services/DebugTools.h"
#include "game/services/NotificationManager.h"
#include "game/services/ScreenShoot.h"
#include "game/services/SocialIntegration.h"

using namespace engine;
using BackendCore::GameSceneType;

namespace content {

namespace {
// Marks an object to survive scene changes; whatever is not passed through here belongs to the
// scene being built.
void Keep(GameObject* go) { DontDestroyOnLoad(go); }
// F12 (the SDL key code), for the developer's screenshots.
constexpr KeyCode kScreenShotKey = 0x40000045;
} // namespace

// Builds the long-lived objects one group at a time, then the interface, then the scenery behind
// it. The backdrop is deliberately the one object made here without Keep, so it goes away with
// this scene while the managers carry on into the battle scenes.
void BuildStartScene() {
    GameObject* gm = GameObject::Create("GameManager");
    gm->AddComponent<GameManager>();
    gm->AddComponent<LateInvoker>();
    Keep(gm);
    Keep(BuildCameraRig());

    GameObject* levels = GameObject::Create("LevelManager");
    levels->AddComponent<LevelManager>();
    levels->AddComponent<LevelDesigner>();
    Keep(levels);

    GameObject* services = GameObject::Create("Services");
    services->AddComponent<BackendCore::ServerTimeSimulator>();
    services->AddComponent<SoundManager>();
    services->AddComponent<FxManager>();
    // Runs once both managers are attached to the object it receives.
    BuildSoundAndEffects(services);
    Keep(services);

    // The outside services: ads, analytics, sign-in, notifications, and the developer aids.
    GameObject* platform = GameObject::Create("PlatformServices");
    platform->AddComponent<AdsInitializer>();
    platform->AddComponent<AdsInterstitial>();
    platform->AddComponent<AdsRewarded>();
    platform->AddComponent<AnalyticsInitialization>();
    platform->AddComponent<SocialIntegration>();
    platform->AddComponent<NotificationManager>();
    platform->AddComponent<ScreenShoot>()->key = kScreenShotKey;
    platform->AddComponent<DebugTools>();
    Keep(platform);

    BuildInterface();

    // Behind the start-up panel and the menu: the current theme's field.
    const int stored = SettingsStore::Main().GetInt(LevelManager::KEY_THEME_ID, 0);
    // The saved number is cast only when it lies from 0 to 2, so a stored 3 or -1 falls back to
    // Night_01. A missing key reads as 0, which passes the check and is cast like a saved value. A
    // new theme needs the upper bound raised too.
    const GameSceneType theme =
        stored >= 0 && stored <= 2 ? static_cast<GameSceneType>(stored) : GameSceneType::Night_01;
    GameObject* backdrop = GameObject::Create("Backdrop");
    // All three builders get the same theme and the same parent, so the field, ground and castle
    // match and can be moved or removed together.
    BuildBackdrop(theme, backdrop->transform());
    BuildGroundLook(theme, backdrop->transform());
    BuildCastle(theme, backdrop->transform());
}

// Ties each scene name to the function that builds it. The battle scenes share one builder and
// differ only in the theme their lambda passes.
void RegisterScenes() {
    Engine::RegisterScene(kStartScene, BuildStartScene);
    Engine::RegisterScene("Night_01", [] { BuildBattleScene(GameSceneType::Night_01); });
    Engine::RegisterScene("Day_01", [] { BuildBattleScene(GameSceneType::Day_01); });
    Engine::RegisterScene("Night_02", [] { BuildBattleScene(GameSceneType::Night_02); });
}

// Layer names and the collision matrix come first, so they are in place before templates or scenes
// are registered. DefineLayers resets the matrix before filling it, so a repeated call ends in the
// same state.
void RegisterContent() {
    DefineLayers();
    RegisterHeroTemplates();
    RegisterEnemyTemplates();
    RegisterFxTemplates();
    RegisterTutorialTemplates();
    ui::RegisterAdScreens();
    RegisterScenes();
}

} // namespace content
