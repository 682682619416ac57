// What goblins and skeletons share: driving the state machine, freezing, armour that breaks off
// and the weapon thrown on death. UnitGoblin and UnitSkeleton add their own death.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/ShapeRenderer.h"
#include "game/enemies/BaseUnit.h"
#include "game/enemies/DestroyDelayed.h"

#include <string>
#include <vector>

class UnitFamily : public BaseUnit {
  public:
    std::vector<engine::Ref<engine::GameObject>> armor; // hidden in the template
    std::string layerArmor = "Enemy";
    std::string layerNoArmor = "Enemy";
    engine::Ref<engine::Collider> weaponCollider;
    engine::Ref<engine::Rigidbody> weaponRb;
    engine::Ref<engine::Animator> animator;
    std::vector<engine::Ref<engine::ShapeRenderer>> freezeRenderers;
    std::vector<engine::Ref<engine::ShapeRenderer>> freezeArmorRenderers;
    engine::Material materialUnfrozen;
    engine::Material materialFrozen;

    // Below this height a unit has left the battlefield for good.
    static constexpr float kFellOutOfTheWorldY = -30.0f;

    void Update() override;
    void FixedUpdate() override;
    // The per-frame and per-physics-step handlers: the current state's, skipped while frozen.
    virtual void HandleUpdate();
    virtual void HandleFixedUpdate();

    void OnFreezeStart() override;
    void OnFreezeEnd() override;
    void SetBodyKinematic(bool kinematic) override;
    void OnArmorInitialize() override;
    void OnArmorDestroyed() override;

    // Authoring: the whole unit on the armoured or the plain layer.
    void EditorInitialize();

    bool frozen() const { return _frozen; }

  protected:
    // Both families throw the weapon away.
    void ThrowWeapon();
    // Death effects both families share: a light shake and a heavy pulse.
    void DeathFeedback();
    // Whether armour is still worn, as the freeze recolouring reads it.
    bool ArmorStillWorn() const { return initialArmor > 0 && CurrentHp() > initialHp; }

    bool _frozen = false;
    bool _unfreezeKinematicState = false;
    std::vector<engine::Ref<DestroyDelayed>> _armorDestroyDelayedObjects;
    std::vector<engine::Ref<engine::Collider>> _armorColliders;
    std::vector<engine::Ref<engine::Rigidbody>> _armorRb;
};
