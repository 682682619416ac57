/*
 * Applies hits, armour loss, death and zone tracking for every enemy family, leaving the reactions
 * to virtual hooks. Damage from hits and from falling flyers goes through PerformDamage, which
 * stuns, lowers the hit points, breaks armour and then either kills and pays coins or pushes the
 * survivor. Awake must run first, since it fills the hit points and finds the body.
 */
#include "game/enemies/BaseUnit.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/util/Random.h"
#include "game/battle/LevelController.h"
#include "game/enemies/Battlefield.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/FxManager.h"
#include "game/fx/SoundManager.h"

#include <algorithm>
#include <string>

using engine::Vector3;

int BaseUnit::CoinDrop() const {
    return static_cast<int>(engine::Random::Range(coinDropRange.x, coinDropRange.y));
}

std::string BaseUnit::DamageLabel(int damage, int currentHp) {
    return std::to_string(damage > currentHp ? currentHp : damage);
}

std::string BaseUnit::CurrentStateId() const {
    const BaseUnitFsmState* state = _fsm.CurrentState();
    return state ? state->stateID() : std::string();
}

void BaseUnit::RequestTransition(UnitTransition transition) {
    // Before the machine has a current state the request is dropped, not stored.
    if (_fsm.CurrentState()) _fsm.DoTransition(ToString(transition));
}

void BaseUnit::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    _isDestroyed = false;
    // Armour is counted on top of the base: armour 5 and initialHp 10 start at 15.
    SetCurrentHp(InitialTotalHp());
    _hasCurrentlyArmor = initialArmor > 0;
    if (_hasCurrentlyArmor) OnArmorInitialize();
}

void BaseUnit::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Zone")) return;
    const TargetZone* zone = other.GetComponent<TargetZone>();
    if (!zone) return;
    ZoneOverlap& overlap = _zoneOverlaps[other.GetInstanceID()];
    overlap.type = zone->type;
    // With two colliders in one zone the count goes 1, 2 and the hook runs only at 1; on the way
    // out it runs only at 0.
    if (++overlap.colliders == 1) OnEnterZone(zone->type);
}

bool BaseUnit::InZone(ZoneType type) const {
    return std::any_of(_zoneOverlaps.begin(), _zoneOverlaps.end(),
                       [type](const auto& entry) { return entry.second.type == type; });
}

void BaseUnit::Resume() {
    // Through walking: not every state leads straight to an attack.
    RequestTransition(UnitTransition::ToWalk);
    if (InZone(ZoneType::ZoneAttackCastle)) RequestTransition(UnitTransition::ToAttack);
}

void BaseUnit::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag("Zone")) return;
    const TargetZone* zone = other.GetComponent<TargetZone>();
    if (!zone) return;
    auto it = _zoneOverlaps.find(other.GetInstanceID());
    // An exit without a recorded entry is ignored, so the count cannot fall below zero.
    if (it == _zoneOverlaps.end()) return;
    if (--it->second.colliders > 0) return;
    _zoneOverlaps.erase(it);
    OnExitZone(zone->type);
}

void BaseUnit::PerformDamage(int damage, float pushForce, Vector3 damagePoint, bool isCritical,
                             int stunTime) {
    if (_isDestroyed) return;
    if (stunTime > 0) OnStun(static_cast<float>(stunTime));
    FxManager* fx = Battlefield::Fx();
    if (isCritical) {
        // Doubled before the label and the subtraction, so both use the critical value.
        damage *= 2;
        if (fx)
            fx->CreateCriticalLabel(damagePoint + Vector3(engine::Random::Range(-0.2f, 0.2f), 0.9f, 0.0f),
                                    FxLabelColorType::Blue, true, 7, 0.0f);
    }
    // Must come before the subtraction, because the label is capped at the hit points still left:
    // 12 damage on 10 shows "10".
    if (fx)
        fx->CreateTextFx(DamageLabel(damage, CurrentHp()), damagePoint + Vector3(0, 0.3f, 0),
                         FxLabelColorType::White, false, 5, 0.0f);
    SetCurrentHp(CurrentHp() - damage);
    // Armour is gone once only base points remain: from 15 with initialHp 10, a hit of 6 leaves 9
    // and breaks it. Checked before death, so one heavy hit breaks the armour and then kills.
    if (_hasCurrentlyArmor && CurrentHp() <= initialHp) {
        _hasCurrentlyArmor = false;
        OnArmorDestroyed();
    }
    if (CurrentHp() <= 0) {
        // Marked first: whatever the death below sets off (a falling body, a dropped prop) cannot
        // kill or pay twice.
        _isDestroyed = true;
        SetCurrentHp(0);
        const int coins = CoinDrop();
        // A draw below 1 truncates to 0 and skips the effect, the sound and the payment.
        if (coins >= 1) {
            if (fx) fx->CreateCoinFx(std::to_string(coins), damagePoint + Vector3(0, -0.5f, 0), 7, 0.0f);
            SoundManager::Play(SfxType::InGameCoinDrop, 0.0f);
            if (LevelController* lc = Battlefield::Controller()) lc->AddSessionCoins(coins);
        }
        if (hpBar) hpBar->UpdateHpBar(0.0f);
        // The family handles its death before the class-wide event goes out. It must leave the
        // transform usable, since the position is read right after.
        OnUnitDestroyed();
        onUnitDestroyed.Invoke(transform()->position());
        return;
    }
    Veltrano::CrossPlatformVibration::SingleVibration(Veltrano::VibrationIntensity::Light);
    if (pushForce > 0.0f && _rigidbody)
        _rigidbody->AddForce(Vector3(pushForce, 0.0f, 0.0f), engine::ForceMode::VelocityChange);
    // The casts avoid integer division: 9 of 15 gives 0.6 instead of 0.
    if (hpBar) hpBar->UpdateHpBar(static_cast<float>(CurrentHp()) / static_cast<float>(InitialTotalHp()));
}

void BaseUnit::Freeze(float duration) {
    // A new freeze replaces the pending end: 3 seconds, frozen again for 3 after 2, ends at 5.
    // OnFreezeStart can therefore run twice before one OnFreezeEnd.
    CancelInvoke("OnFreezeEnd");
    OnFreezeStart();
    Invoke("OnFreezeEnd", duration, [this] { OnFreezeEnd(); });
}

void BaseUnit::SetBodyKinematic(bool kinematic) {
    if (_rigidbody) _rigidbody->SetIsKinematic(kinematic);
}

void BaseUnit::OnUnitFallOnMe() {
    const FallTuning tuning = Battlefield::Tuning();
    // The tuning value is used as a fraction of the full hit points, armour included, and cut
    // toward zero: 0.5 of 15 gives 7.
    const int damage =
        static_cast<int>(tuning.fallOnOthersDamagePercent * static_cast<float>(InitialTotalHp()));
    const Vector3 position = transform()->position();
    if (FxManager* fx = Battlefield::Fx()) fx->CreateAttackSparksFx(position);
    PerformDamage(damage, 0.0f, position, false, tuning.fallOnOthersStunTime);
}
