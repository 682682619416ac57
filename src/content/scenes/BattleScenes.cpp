// The battle scenes: scenery of the theme, the castle and gate, the field's colliders and zones,
// the spawn point, the hero's place and the level controller wired to them.
#include "content/scenes/BattleScenes.h"

#include "content/Layers.h"
#include "content/Sorting.h"
#include "content/hero/HeroTemplates.h"
#include "content/scenes/Scenery.h"
#include "content/tutorial/TutorialTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerController.h"
#include "game/core/CameraController.h"
#include "game/core/LevelManager.h"
#include "game/enemies/TargetZone.h"
#include "game/tutorial/TutorialController.h"

using namespace engine;
using BackendCore::GameSceneType;

namespace content {

namespace {
// Center is local to the parent and size is the full extent, so a box centred at y 2.5 with height
// 5 covers 0 to 5.
GameObject* Trigger(Transform* parent, const char* name, Vector2 center, Vector2 size, int layerIndex,
                    const char* tag) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(layerIndex);
    go->SetTag(tag);
    go->transform()->SetLocalPosition(Vector3(center, 0.0f));
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return go;
}

// A one-shot effect that stays silent until Play is called. Particles leave in a wide fan around
// 45 degrees, up and away from the castle, and fade to transparent.
ParticleSystem* Burst(Transform* parent, const char* name, Vector2 at, int count, Color a, Color b,
                      Vector2 speed, Vector2 size, float gravity, ParticleShape shape) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(Vector3(at, 0.0f));
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 0.5f;
    ps->bursts = {ParticleBurst{0.0f, count}};
    ps->startColor = a;
    ps->startColor2 = b;
    ps->startSpeed = speed;
    ps->startSize = size;
    ps->startLifetime = {0.4f, 0.9f};
    ps->gravityModifier = gravity;
    ps->shape = shape;
    ps->spread = 160.0f;
    ps->direction = 45.0f;
    ps->emitRadius = 0.3f;
    ps->sortingLayer = sorting::Effects;
    ps->colorOverLifeEnd = Color::White().WithAlpha(0.0f);
    return ps;
}
} // namespace

// Everything is parented to one root, so the battlefield can be handled as a single object. The
// castle and effects come before the level controller because it is wired to them at the end.
void BuildBattleScene(GameSceneType theme) {
    GameObject* root = GameObject::Create("Battlefield");
    Transform* t = root->transform();
    BuildBackdrop(theme, t);
    BuildGroundLook(theme, t);
    CastleParts castle = BuildCastle(theme, t);

    GameObject* ground = GameObject::Create("Ground", t);
    ground->SetTag("Ground");
    ground->SetLayer(layer::Ground);
    // Far past the spawn point: a hard hit pushes even a boss back a long way, and it must walk back.
    ground->transform()->SetLocalPosition(Vector3(55.0f, -0.5f, 0.0f));
    // Covers x from -10 to 120 and y from -1 to 0, so its top edge is field::GroundY. The spawn
    // point is at x 33.
    ground->AddComponent<BoxCollider>()->SetSize(Vector2(130.0f, 1.0f));

    // The wall's face, where enemy arrows land.
    Trigger(t, "CastleWall", Vector2(0.6f, 2.5f), Vector2(5.2f, 5.0f), layer::Castle, "Castle");
    GameObject* attack =
        Trigger(t, "ZoneAttackCastle", Vector2(4.2f, 2.0f), Vector2(1.6f, 4.0f), layer::Zone, "Zone");
    // The zone spans x 3.4 to 5.0, beginning 0.2 in front of the wall's face at 3.2.
    attack->AddComponent<TargetZone>()->type = ZoneType::ZoneAttackCastle;
    // The side zones reach up to y 32 and the top one runs from x -13 to 47, so they overlap at
    // the corners and leave no gap there.
    Trigger(t, "KillZoneLeft", Vector2(-10.0f, 10.0f), Vector2(4.0f, 44.0f), layer::Zone, "KillZone");
    Trigger(t, "KillZoneRight", Vector2(44.0f, 10.0f), Vector2(4.0f, 44.0f), layer::Zone, "KillZone");
    Trigger(t, "KillZoneTop", Vector2(17.0f, 26.0f), Vector2(60.0f, 4.0f), layer::Zone, "KillZone");
    // Every tap on the field hits the aim surface.
    Trigger(t, "AimSurface", Vector2(20.0f, 11.5f), Vector2(44.0f, 25.0f), layer::Touch, "AimSurface");

    // Placed at ground height, using the field constants that templates and tests share.
    GameObject* spawn = GameObject::Create("GroundSpawnPoint", t);
    spawn->transform()->SetLocalPosition(Vector3(field::SpawnX, field::GroundY, 0.0f));
    GameObject* shootTarget = GameObject::Create("CastleShootTarget", t);
    shootTarget->transform()->SetLocalPosition(Vector3(field::ShootTargetX, field::ShootTargetY, 0.0f));
    GameObject::Create("ScreenEdge", t)->AddComponent<ScreenEdgeAdjust>();
    auto* tutorial = GameObject::Create("TutorialController", t)->AddComponent<TutorialController>();
    // These lookups happen while the scene is built, so the tutorial templates must be registered
    // beforehand.
    tutorial->learningBowPrefab = Prefabs::Find(kLearningBowTemplate);
    tutorial->learningFirePrefab = Prefabs::Find(kLearningFireTemplate);
    tutorial->learningDynamitePrefab = Prefabs::Find(kLearningDynamiteTemplate);

    // In castle coordinates, x 3.4 is the gate's outer edge: the gate stands at 2.9 and is 1.0
    // wide.
    ParticleSystem* hitFx =
        Burst(castle.castle->transform(), "GateHitFx", Vector2(3.4f, 1.4f), 14, Color::Hex("#9C6B3C"),
              Color::Hex("#D9B27A"), Vector2(2.0f, 5.0f), Vector2(0.08f, 0.16f), 1.2f, ParticleShape::Square);
    // Parented to the battlefield rather than the castle, so hiding the castle object does not
    // hide its own debris.
    ParticleSystem* destroyFx =
        Burst(t, "CastleDestroyFx", Vector2(1.5f, 2.5f), 60, PaletteFor(theme).stone, Color::Hex("#C9C3B8"),
              Vector2(3.0f, 9.0f), Vector2(0.15f, 0.45f), 1.5f, ParticleShape::Square);
    // Widens the defaults set by Burst, so the rubble comes from the whole wall and lingers longer
    // than a gate hit.
    destroyFx->emitRadius = 2.0f;
    destroyFx->startLifetime = {0.8f, 1.6f};

    GameObject* lcObject = GameObject::Create("LevelController", t);
    auto* lc = lcObject->AddComponent<LevelController>();
    lc->levelReferences.groundSpawnPoint = spawn;
    // Relies on BuildCastle putting the Animator on the gate object itself, not on its door child.
    lc->levelReferences.gateAnimator = castle.gate->GetComponent<Animator>();
    lc->levelReferences.gateGameObject = castle.gate;
    // The callbacks capture these references by value, since the local pointers end with this
    // function. Each one is tested before use because the effect may be gone by the time it is
    // called.
    Ref<ParticleSystem> hit = hitFx, destroy = destroyFx;
    lc->levelReferences.gateHitFx = [hit] {
        if (hit) hit->Play();
    };
    lc->levelReferences.castleDestroyFx = [destroy] {
        if (destroy) destroy->Play();
    };
    // Without a hero the controller's player reference is simply left unset. The hero's height,
    // 5.0, is the top of the wall, so moving one means moving the other.
    if (GameObject* hero = BuildHero(t)) lc->_playerController = hero->GetComponent<PlayerController>();
}

} // namespace content
