// The abstract enemy: base hit points plus armour, coins, a state machine, zones, freezing,
// stunning, fall damage and the whole damage model; its families decide states and death.
#pragma once

#include "engine/physics/Rigidbody.h"
#include "engine/util/Event.h"
#include "engine/util/Math.h"
#include "game/core/FsmBaseMachine.h"
#include "game/enemies/BaseTarget.h"
#include "game/enemies/BaseUnitFsmState.h"
#include "game/enemies/HpBar.h"
#include "game/enemies/TargetZone.h"
#include "game/enemies/UnitEnums.h"

#include <cstdint>
#include <map>
#include <string>

class BaseUnit : public BaseTarget {
  public:
    // Raised once when a unit dies, with its position.
    static inline engine::Event<engine::Vector3> onUnitDestroyed;

    int initialArmor = 0;
    int initialHp = 10;
    engine::Ref<HpBar> hpBar;
    engine::Vector2 coinDropRange{1.0f, 2.0f}; // minimum, maximum

    Veltrano::FsmBaseMachine<BaseUnitFsmState>& Fsm() { return _fsm; }
    const Veltrano::FsmBaseMachine<BaseUnitFsmState>& Fsm() const { return _fsm; }
    engine::Rigidbody* Rigidbody() const { return _rigidbody.get(); }

    int InitialTotalHp() const override { return initialArmor + initialHp; }
    // A random real between the ends of coinDropRange, truncated toward zero.
    int CoinDrop() const;

    void PerformDamage(int damage, float pushForce, engine::Vector3 damagePoint, bool isCritical,
                       int stunTime) override;
    void Freeze(float duration) override;
    void OnUnitFallOnMe() override;

    // The creation handler: families run this first.
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    virtual void OnEnterZone(ZoneType zone) = 0;
    virtual void OnExitZone(ZoneType zone) = 0;
    virtual void OnFreezeStart() = 0;
    virtual void OnFreezeEnd() = 0;
    virtual void OnStun(float time) = 0;
    virtual void OnArmorInitialize() = 0;
    virtual void OnArmorDestroyed() = 0;
    virtual void OnUnitDestroyed() = 0;
    // Lets the states switch the body between carried and falling. A frozen unit stays put: the
    // wish is kept and applied when the freeze ends.
    virtual void SetBodyKinematic(bool kinematic);

    bool isDestroyed() const { return _isDestroyed; }
    bool hasCurrentlyArmor() const { return _hasCurrentlyArmor; }
    // The current state's identifier, or "" before the machine runs.
    std::string CurrentStateId() const;
    // Asks the machine for a transition; one the current state lacks is ignored.
    void RequestTransition(UnitTransition transition);
    // Whether the unit overlaps a zone of that type now.
    bool InZone(ZoneType type) const;
    // Back on its feet (after a stun or a landing): attacking when it stands at the castle, since the
    // zone was entered while it could not act on it, otherwise walking.
    void Resume();

    // The damage label of a hit: the damage, capped at the hit points left.
    static std::string DamageLabel(int damage, int currentHp);
    // Drops every handler of the class-wide event (test fixtures).
    static void ResetStatics() { onUnitDestroyed.Reset(); }

  protected:
    Veltrano::FsmBaseMachine<BaseUnitFsmState> _fsm;
    engine::Ref<engine::Rigidbody> _rigidbody;
    bool _isDestroyed = false;
    bool _hasCurrentlyArmor = false;

  private:
    // Several colliders of one unit may overlap the same zone: it is entered with the first and
    // left with the last. Keyed by the zone's collider.
    struct ZoneOverlap {
        int colliders = 0;
        ZoneType type{};
    };
    std::map<std::uint64_t, ZoneOverlap> _zoneOverlaps;
};
