/*
 * Turns touches into aim and shots, and owns the hero's bows. Initialize builds them into
 * playerWeapons and activates the one at _weaponIndex, which SwapWeapon later moves on. While a
 * level runs, Update passes each frame's touches to HandleTouches, which casts a ray and either
 * collects an item or sets _targetRotation and shoots with the current bow. Update then eases the
 * aim toward that rotation. The end of the game, won or lost, puts the bows away.
 */
#include "game/battle/PlayerController.h"

#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "game/backend/GameData.h"
#include "game/battle/BaseWeapon.h"
#include "game/battle/FieldTouch.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/enemies/Collectible.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/FxManager.h"
#include "game/fx/SoundManager.h"

#include <algorithm>

using namespace BackendCore;
using Veltrano::CrossPlatformVibration;
using Veltrano::VibrationIntensity;

namespace {
// Instance is asked for only once the search has found a manager in the scene. Null is an ordinary
// answer, which Update takes as no level running.
LevelManager* FindLevelManager() {
    if (LevelManager* lm = LevelManager::InstanceIfAlive()) return lm;
    return engine::FindObjectOfType<LevelManager>() ? LevelManager::Instance() : nullptr;
}
} // namespace

void PlayerController::Awake() {
    _gameEvents = GameManager::onGameEvent.Subscribe([this](GameEventType e) { OnGameEvent(e); });
}

// The handler captures this, so the subscription must not outlive the component.
void PlayerController::OnDestroy() { _gameEvents.Reset(); }

// Null when no bow could be created, so callers have to check the result.
BaseWeapon* PlayerController::CurrentWeapon() const {
    if (_weaponIndex < 0 || _weaponIndex >= static_cast<int>(playerWeapons.size())) return nullptr;
    return playerWeapons[static_cast<std::size_t>(_weaponIndex)].get();
}

// The order of creation matters: the primary bow comes first and so sits at index 0, the one
// activated. If it cannot be built, the secondary bow takes that place.
void PlayerController::Initialize(const HeroData* heroData) {
    _heroData = heroData;
    if (skinContoller) skinContoller->Initialize(heroData ? heroData->id : std::string());
    _weaponIndex = 0;
    playerWeapons.clear();
    CreateWeapon(InventoryItemType::WeaponPrimary, heroData);
    CreateWeapon(InventoryItemType::WeaponSecondary, heroData);
    if (BaseWeapon* weapon = CurrentWeapon()) weapon->Activate();
}

void PlayerController::CreateWeapon(InventoryItemType type, const HeroData* heroData) {
    const GameDataScriptable* config = GameData::Config();
    User* user = GameData::User();
    const GamePlayConfigScriptable* gameplay = GameManager::GamePlayConfig();
    InventoryItem* item = user ? user->inventory.GetItem(type) : nullptr;
    const UpgradableItem* data = config ? config->GetUpgradableItemData(type) : nullptr;
    const ItemInGameData* inGame = gameplay ? gameplay->GetInGameItemData(type) : nullptr;
    const engine::Prefab* prefab = inGame ? inGame->Prefab() : nullptr;
    if (!item || !data || !prefab) {
        // Every player owns both bows; a record or configuration without one is broken.
        engine::Log::Error("Can't create weapon: " + ToString(type));
        return;
    }
    int level = item->level;
    // The number of upgrade prices is the highest level: five prices allow levels 0 to 5.
    const int maxLvl = static_cast<int>(data->upgradePrices.size());
    engine::GameObject* go =
        engine::Instantiate(*prefab, engine::Vector3(0.0f), engine::Quaternion(1, 0, 0, 0),
                            weaponSlot ? weaponSlot->transform() : transform());
    if (!go) return;
    // Sets the bow exactly on its slot, whatever the slot's own position and rotation are.
    go->transform()->SetLocalPosition(engine::Vector3(0.0f));
    go->transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    BaseWeapon* weapon = go->GetComponentInChildren<BaseWeapon>(true);
    if (!weapon) {
        engine::Log::Error("Weapon template has no BaseWeapon: " + prefab->name);
        // The object was already placed in the hero's hand, so it has to be removed again when it
        // turns out not to be a weapon.
        engine::Destroy(go);
        return;
    }
    // The cap is also written back through item into the player's inventory, so the stored level
    // and the one used for the statistics agree. With five prices, a stored level of 7 becomes 5.
    if (level > maxLvl) {
        item->level = maxLvl;
        level = maxLvl;
    }
    // Without hero data every skill counts as 0, which leaves the bow with its plain statistics.
    auto skill = [heroData](HeroSkillType s) { return heroData ? heroData->GetSkillValue(s) : 0; };
    const ::BaseWeaponStats stats = ::BaseWeaponStats::GenerateBaseStats(
        *data, level, maxLvl, skill(HeroSkillType::ExtraDamage), skill(HeroSkillType::CriticalDamageChance),
        skill(HeroSkillType::TripleArrowChance));
    weapon->Initialize(stats, this, type, level);
    // Every bow enters the list initialized and inactive; Initialize then activates just the
    // current one.
    weapon->Deactivate();
    playerWeapons.emplace_back(weapon);
}

// The old bow is deactivated before the index moves, because CurrentWeapon follows the index. With
// two bows the index goes 0, 1, 0; with fewer there is nothing to swap to.
void PlayerController::SwapWeapon() {
    if (playerWeapons.size() < 2) return;
    if (BaseWeapon* weapon = CurrentWeapon()) weapon->Deactivate();
    _weaponIndex = _weaponIndex + 1 >= static_cast<int>(playerWeapons.size()) ? 0 : _weaponIndex + 1;
    if (BaseWeapon* weapon = CurrentWeapon()) weapon->Activate();
}

void PlayerController::Update() {
    LevelManager* lm = FindLevelManager();
    if (!lm || !lm->InGame()) return;
    // True means a collectible was tapped, and the aim then rests for this frame.
    if (HandleTouches(engine::Input::touches())) return;
    if (!playerAim) return;
    const engine::Quaternion identity(1.0f, 0.0f, 0.0f, 0.0f);
    // A target within about 0.16 degrees of the identity rotation is taken as no aim, and the rig
    // is left as it is.
    if (glm::dot(_targetRotation, identity) > 0.999999f) return;
    engine::Transform* aim = playerAim->transform();
    // The share of the remaining turn made this frame: half of it at 60 frames per second, all of
    // it at 30 or fewer, where the clamp prevents overshooting.
    const float t = engine::math::Clamp01(engine::Time::deltaTime() * 30.0f);
    aim->SetRotation(engine::math::Slerp(aim->rotation(), _targetRotation, t));
}

// Acts on at most one new touch per call and gives true only when that touch hit a collectible. A
// touch whose ray hits nothing on touchLayer is passed over for the next one.
bool PlayerController::HandleTouches(std::span<const engine::Touch> touches) {
    engine::Camera* camera = engine::Camera::main();
    for (const engine::Touch& touch : touches) {
        if (touch.phase != engine::TouchPhase::Began) continue;
        // A new touch on the interface ends the call, so pressing a button does not also release
        // an arrow.
        if (engine::UI::IsPointerOverUI(touch.position)) return false;
        if (!camera) continue;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(FieldTouch::RayAt(*camera, touch.position), hit, TOUCH_RAY_LENGTH,
                                      touchLayer))
            continue;
        // Checked before aiming, so picking up an item costs no arrow and does not turn the hero.
        if (hit.collider->CompareTag("Collectible")) {
            if (Collectible* c = hit.collider->GetComponentInParent<Collectible>()) c->Collect();
            return true;
        }
        const engine::Vector3 point = AimPointFor(hit.point);
        if (playerAim) {
            const engine::Vector3 from = playerAim->transform()->position();
            const engine::Vector3 dir = point - from;
            // Normalizing a zero vector would give NaN, so a point practically on the aim's pivot
            // keeps the previous rotation. The shot is still made. The look rotation turns local
            // +z toward the point.
            if (glm::dot(dir, dir) > 1e-12f)
                _targetRotation = glm::quatLookAtLH(glm::normalize(dir), engine::Vector3(0.0f, 1.0f, 0.0f));
        }
        // The arrow gets the exact point at once and does not wait for the rig to finish turning.
        ShootAt(point);
        return false;
    }
    return false;
}

// Takes the depth of the aim's pivot, so the direction stays in the x-y plane. A hit left of
// MIN_AIM_X is moved right to it with its height kept.
engine::Vector3 PlayerController::AimPointFor(engine::Vector3 hit) const {
    const float z = playerAim ? playerAim->transform()->position().z : 0.0f;
    return engine::Vector3(std::max(hit.x, MIN_AIM_X), hit.y, z);
}

void PlayerController::ShootAt(engine::Vector3 point) {
    BaseWeapon* weapon = CurrentWeapon();
    if (!weapon) return;
    if (weapon->BaseWeaponStats.numberOfBullets > 0) {
        weapon->Shoot(point);
    } else if (weapon->ItemType() == InventoryItemType::WeaponSecondary) {
        CrossPlatformVibration::SingleVibration(VibrationIntensity::Medium);
        SoundManager::Play(SfxType::Error);
        if (FxManager* fx = FxManager::Find()) fx->CreateReloadFx();
    }
}

void PlayerController::OnGameEvent(GameEventType type) {
    if (type == GameEventType::OnGameWin) {
        if (BaseWeapon* weapon = CurrentWeapon()) weapon->Deactivate();
        if (animationController) animationController->PlayWinAnimation();
        // Hides the objects of all bows, not just the current one, so the victory pose is shown
        // with empty hands.
        for (const auto& w : playerWeapons)
            if (w) w->gameObject()->SetActive(false);
    } else if (type == GameEventType::OnGameFail) {
        if (BaseWeapon* weapon = CurrentWeapon()) weapon->Deactivate();
        for (const auto& w : playerWeapons)
            if (w) w->gameObject()->SetActive(false);
    }
}
