/*
 * Each frame and physics step goes to the current state of the machine unless the unit is frozen.
 * Freezing stops the body and the animator and recolours the art; the kinematic setting to return
 * to is kept aside until the thaw. Armour pieces are collected once at initialization, and the
 * lists built there are what OnArmorDestroyed later throws off. Weapon and armour are both
 * detached from the unit before they fly, so they outlast it.
 */
#include "game/enemies/UnitFamily.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/physics/Layers.h"
#include "engine/util/Random.h"
#include "game/enemies/Battlefield.h"
#include "game/fx/CrossPlatformVibration.h"

namespace {
int LayerNamed(const std::string& name) {
    const int layer = engine::LayerMask::NameToLayer(name);
    if (layer < 0) engine::Log::Error("Unknown unit layer: " + name);
    return layer;
}

void SetLayerRecursively(engine::GameObject* go, int layer) {
    go->SetLayer(layer);
    for (engine::Transform* child : go->transform()->children())
        SetLayerRecursively(child->gameObject(), layer);
}

// Only what lies on the unit's own layer moves: the flyer's sensor and the debris-to-be keep theirs.
void MoveLayerRecursively(engine::GameObject* go, int from, int to) {
    // A child is visited even when its parent is on another layer, so a skipped object does not
    // shield what hangs below it.
    if (go->layer() == from) go->SetLayer(to);
    for (engine::Transform* child : go->transform()->children())
        MoveLayerRecursively(child->gameObject(), from, to);
}

void SetMaterial(const std::vector<engine::Ref<engine::ShapeRenderer>>& renderers,
                 const engine::Material& m) {
    for (const auto& r : renderers)
        if (r) r->material = m;
}
} // namespace

void UnitFamily::Update() {
    // Whatever threw it out of the field, a unit that falls out of the world dies, so the battle
    // can end.
    if (!_isDestroyed && transform()->position().y < kFellOutOfTheWorldY) {
        const engine::Vector3 p = transform()->position();
        engine::Log::Warning(gameObject()->name() + " fell out of the battlefield at x " +
                             std::to_string(static_cast<int>(p.x)) + " and is counted as killed");
        // Damage equal to the remaining hit points sends the death through the usual damage path.
        PerformDamage(CurrentHp(), 0.0f, p, false, 0);
        return;
    }
    HandleUpdate();
}
void UnitFamily::FixedUpdate() { HandleFixedUpdate(); }

void UnitFamily::HandleUpdate() {
    if (BaseUnitFsmState* state = _fsm.CurrentState(); state && !_frozen) state->HandleUpdate();
}

void UnitFamily::HandleFixedUpdate() {
    if (BaseUnitFsmState* state = _fsm.CurrentState(); state && !_frozen) state->HandleFixedUpdate();
}

void UnitFamily::OnFreezeStart() {
    engine::Rigidbody* rb = Rigidbody();
    // Only the first freeze saves the setting. A second one would find the body already kinematic
    // and leave it stuck that way after the thaw.
    if (!_frozen && rb) _unfreezeKinematicState = rb->isKinematic();
    if (rb) rb->SetIsKinematic(true);
    if (animator) animator->SetSpeed(0.0f);
    _frozen = true;
    SetMaterial(freezeRenderers, materialFrozen);
    // Armour counts as worn while hit points exceed initialHp: with 100 there, a unit at 120 has
    // its plates recoloured, one at 100 does not.
    if (ArmorStillWorn()) SetMaterial(freezeArmorRenderers, materialFrozen);
}

void UnitFamily::OnFreezeEnd() {
    if (!_frozen) return;
    if (engine::Rigidbody* rb = Rigidbody()) rb->SetIsKinematic(_unfreezeKinematicState);
    if (animator) animator->SetSpeed(1.0f);
    _frozen = false;
    SetMaterial(freezeRenderers, materialUnfrozen);
    if (ArmorStillWorn()) SetMaterial(freezeArmorRenderers, materialUnfrozen);
}

void UnitFamily::SetBodyKinematic(bool kinematic) {
    // A frozen body must stay kinematic, so a request made meanwhile is stored and applied by
    // OnFreezeEnd. Asking for false during a freeze makes the body dynamic at the thaw.
    if (_frozen) {
        _unfreezeKinematicState = kinematic;
        return;
    }
    BaseUnit::SetBodyKinematic(kinematic);
}

// A piece may lack a collider, a body or a timer; the three lists are filled independently, so
// their indexes need not match.
void UnitFamily::OnArmorInitialize() {
    for (const auto& piece : armor) {
        if (!piece) continue;
        if (auto* c = piece->GetComponent<engine::Collider>()) _armorColliders.emplace_back(c);
        if (auto* rb = piece->GetComponent<engine::Rigidbody>()) _armorRb.emplace_back(rb);
        if (auto* dd = piece->GetComponent<DestroyDelayed>()) _armorDestroyDelayedObjects.emplace_back(dd);
        piece->SetActive(true);
    }
}

void UnitFamily::OnArmorDestroyed() {
    const int from = LayerNamed(layerArmor);
    const int to = LayerNamed(layerNoArmor);
    // With both names at their default "Enemy" the layers are equal and nothing moves. An unknown
    // name is logged and leaves the layers alone, but the armour still comes off below.
    if (from >= 0 && to >= 0 && from != to) MoveLayerRecursively(gameObject(), from, to);
    for (const auto& dd : _armorDestroyDelayedObjects)
        if (dd) dd->Initialize();
    for (const auto& c : _armorColliders) {
        if (!c) continue;
        c->SetEnabled(true);
        // Each plate leaves the unit's hierarchy here, after the layer change above has walked it.
        c->transform()->SetParent(nullptr, true);
    }
    for (const auto& rb : _armorRb) {
        if (!rb) continue;
        rb->SetIsKinematic(false);
        // A whole number: at 0 the plate flies straight up, otherwise it also moves along +x. The
        // upward speed u * v lies between 4.5 and 18.
        const float k = static_cast<float>(engine::Random::Range(0, 2));
        const float u = engine::Random::Range(1.5f, 4.0f);
        const float v = engine::Random::Range(3.0f, 4.5f);
        rb->SetVelocity(engine::Vector3(v * k, u * v, 0.0f));
        rb->SetAngularVelocity(
            engine::Vector3(0.0f, 0.0f, static_cast<float>(engine::Random::Range(-10, -5))));
    }
}

void UnitFamily::EditorInitialize() {
    // One point of initial armour is enough for the armoured layer; an unknown layer name leaves
    // the unit unchanged.
    const int layer = LayerNamed(initialArmor >= 1 ? layerArmor : layerNoArmor);
    if (layer >= 0) SetLayerRecursively(gameObject(), layer);
}

void UnitFamily::ThrowWeapon() {
    if (engine::Collider* c = weaponCollider.get()) {
        c->transform()->SetParent(nullptr, true);
        c->SetEnabled(true);
    }
    if (engine::Rigidbody* rb = weaponRb.get()) {
        rb->SetIsKinematic(false);
        const float a = engine::Random::Range(0.0f, 1.5f);
        const float b = static_cast<float>(engine::Random::Range(3, 5));
        rb->SetVelocity(engine::Vector3(2.0f * a, 2.0f * b, 0.0f));
        rb->SetAngularVelocity(
            engine::Vector3(0.0f, 0.0f, static_cast<float>(engine::Random::Range(-10, -5))));
    }
    // The new component keeps autoDestroy at true, so its Start schedules the removal after 5 to
    // 8.5 seconds and no Initialize call is needed.
    if (engine::Collider* c = weaponCollider.get()) c->gameObject()->AddComponent<DestroyDelayed>();
}

void UnitFamily::DeathFeedback() {
    Battlefield::Shake(ShakeType::Light);
    Veltrano::CrossPlatformVibration::SingleVibration(Veltrano::VibrationIntensity::Heavy);
}
