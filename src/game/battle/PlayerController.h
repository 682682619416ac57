// The hero on the castle wall: turns touches into shots at the touched point (or picks up the touched
// collectible), creates and switches the two bows, shows the hero's skin and ends with the battle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Layers.h"
#include "engine/util/Event.h"
#include "engine/util/Math.h"
#include "game/backend/GameDataScriptable.h"
#include "game/battle/PlayerAnimationController.h"
#include "game/battle/PlayerFx.h"
#include "game/battle/PlayerSkinContoller.h"
#include "game/core/GameEventType.h"

#include <span>
#include <vector>

class BaseWeapon;

class PlayerController : public engine::Component {
  public:
    // Aim points left of this x are moved right to it (the wall's own face is never a target).
    static constexpr float MIN_AIM_X = 3.5f;
    static constexpr float TOUCH_RAY_LENGTH = 100.0f;

    engine::LayerMask touchLayer;
    engine::Ref<engine::GameObject> playerAim;
    engine::Ref<engine::GameObject> weaponSlot;
    std::vector<engine::Ref<BaseWeapon>> playerWeapons;
    engine::Ref<PlayerAnimationController> animationController;
    engine::Ref<PlayerSkinContoller> skinContoller;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Initialize(const BackendCore::HeroData* heroData);
    void SwapWeapon();
    // nullptr before Initialize.
    BaseWeapon* CurrentWeapon() const;
    int weaponIndex() const { return _weaponIndex; }
    const BackendCore::HeroData* heroData() const { return _heroData; }
    engine::Quaternion targetRotation() const { return _targetRotation; }

    // This frame's touches, in order (Update passes Input's). True when a collectible was picked up: the
    // aim then does not turn in this frame.
    bool HandleTouches(std::span<const engine::Touch> touches);
    // The aim point for a world point the touch ray hit.
    engine::Vector3 AimPointFor(engine::Vector3 hit) const;
    void ShootAt(engine::Vector3 point);

  private:
    void CreateWeapon(BackendCore::InventoryItemType type, const BackendCore::HeroData* heroData);
    void OnGameEvent(GameEventType type);

    engine::Quaternion _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int _weaponIndex = -1;
    const BackendCore::HeroData* _heroData = nullptr;
    engine::Subscription _gameEvents;
};
