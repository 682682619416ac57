/*
 * Turns zone changes, stuns, freezes and death into state changes for walkers, shield walkers,
 * archers and flyers. Awake collects the state components and links them, then Start runs the
 * machine. Stuns go through BeginStun, whose timer later calls OnStunOver to leave the stun:
 * walkers and flyers resume by zone, while an archer returns to a remembered state. Death handlers
 * let go of the flag or balloon before the family code destroys the unit.
 */
#include "game/enemies/UnitKinds.h"

#include "engine/core/Engine.h"
#include "engine/util/Random.h"
#include "game/enemies/Battlefield.h"
#include "game/enemies/UnitGoblinWalk.h"
#include "game/enemies/UnitSkeletonWalk.h"
#include "game/fx/CrossPlatformVibration.h"

namespace {
using Veltrano::FsmTransition;

// If either state component is missing, the link is left out and the rest of the wiring still
// stands.
void Link(BaseUnitFsmState* from, const char* id, BaseUnitFsmState* to) {
    if (from && to) from->AddTransition(FsmTransition(id, to));
}

// A stun during a stun replaces the time left; a frozen unit ignores new stuns. `remember` is told
// the state being left when a fresh stun begins.
template <typename Unit, typename Remember> void BeginStun(Unit& unit, float time, Remember remember) {
    const std::string current = unit.CurrentStateId();
    auto schedule = [&unit, time] {
        // Without the cancel, the earlier call would still fire and end the new stun early. A 3 s
        // stun hit after 1 s by a 1 s stun ends at second 2.
        unit.CancelInvoke("OnStunOver");
        unit.Invoke("OnStunOver", time, [u = &unit] { u->OnStunOver(); });
    };
    // Only the timer moves here. Calling remember again would record the stun itself as the state
    // to return to.
    if (current == "Stun") {
        schedule();
        return;
    }
    // This test comes after the one for a running stun, so a unit that is both stunned and frozen
    // still gets its stun time replaced.
    if (unit.frozen()) return;
    remember(current);
    unit.RequestTransition(UnitTransition::ToStun);
    schedule();
}

// Walkers and flyers get up by the zone they stand in (BaseUnit::Resume), whatever they did before.
void ForgetState(const std::string&) {}
} // namespace

// ---- walker -------------------------------------------------------------------------------------

template <typename Family> void UnitWalk<Family>::Awake() {
    Family::Awake();
    _stateWalk = this->template GetComponent<UnitStateWalk>();
    _stateAttack = this->template GetComponent<UnitStateAttack>();
    _stateStun = this->template GetComponent<UnitStateStun>();
    this->_fsm.Initialize({_stateWalk.get(), _stateAttack.get(), _stateStun.get()}, _stateWalk.get());
    Link(_stateWalk.get(), "ToAttack", _stateAttack.get());
    Link(_stateAttack.get(), "ToWalk", _stateWalk.get());
    Link(_stateWalk.get(), "ToStun", _stateStun.get());
    Link(_stateAttack.get(), "ToStun", _stateStun.get());
    // The stun needs both ways out, because Resume may pick either. No link leads from stun to
    // stun; BeginStun handles that case with the timer alone.
    Link(_stateStun.get(), "ToWalk", _stateWalk.get());
    Link(_stateStun.get(), "ToAttack", _stateAttack.get());
}

template <typename Family> void UnitWalk<Family>::Start() {
    this->_fsm.RunFsm();
    // Range yields 0 to 99, so 20 rolls in 100 pass for a goblin (0 to 19) and 12 for a skeleton
    // (0 to 11). A failed roll clears the reference, which turns later DropFlag calls into no-ops.
    if (enemyFlag && Family::RollsFlag(engine::Random::Range(0, 100)))
        enemyFlag->Activate();
    else
        enemyFlag.Reset();
}

template <typename Family> void UnitWalk<Family>::DropFlag() {
    if (EnemyFlag* flag = enemyFlag.get()) {
        // Clearing the reference first makes the drop happen once, though both reaching the castle
        // and dying ask for it.
        enemyFlag.Reset();
        flag->DropFlag();
    }
}

template <typename Family> void UnitWalk<Family>::OnEnterZone(ZoneType zone) {
    if (zone != ZoneType::ZoneAttackCastle) return;
    // The flag falls even when the unit arrives stunned; only the change to attacking has to wait.
    DropFlag();
    // A stunned unit attacks once the stun is over.
    if (this->CurrentStateId() != "Stun") this->RequestTransition(UnitTransition::ToAttack);
}

template <typename Family> void UnitWalk<Family>::OnExitZone(ZoneType zone) {
    // Leaving during a stun asks for nothing, since OnStunOver looks at the zone again anyway.
    if (zone == ZoneType::ZoneAttackCastle && this->CurrentStateId() != "Stun")
        this->RequestTransition(UnitTransition::ToWalk);
}

template <typename Family> void UnitWalk<Family>::OnStun(float time) {
    BeginStun(*this, time, ForgetState);
}

template <typename Family> void UnitWalk<Family>::OnStunOver() {
    // The zone decides, not the state before the stun: a unit pushed or carried into the castle's
    // reach while stunned would otherwise walk on through the castle.
    this->Resume();
}

template <typename Family> void UnitWalk<Family>::OnUnitDestroyed() {
    // The flag has to go first, because the family's handler destroys the unit's object.
    DropFlag();
    Family::OnUnitDestroyed();
}

// ---- shield walker ------------------------------------------------------------------------------

template <typename Walker> void UnitWalkShield<Walker>::OnEnterZone(ZoneType zone) {
    Walker::OnEnterZone(zone);
    if (zone == ZoneType::ZoneAttackCastle && shieldController) shieldController->DestroyShield();
}

template <typename Walker> void UnitWalkShield<Walker>::Freeze(float time) {
    BaseUnit::Freeze(time);
    // The shield is given the same freeze time as the unit.
    if (shieldController) shieldController->Freeze(time);
}

// ---- archer -------------------------------------------------------------------------------------

template <typename Family> void UnitArcher<Family>::Awake() {
    Family::Awake();
    // Each archer draws its own mark, so a group does not halt on one spot.
    _shootPositionX = engine::Random::Range(kMinShootX, kMaxShootX);
    _stateWalk = this->template GetComponent<UnitStateWalk>();
    _stateStun = this->template GetComponent<UnitStateStun>();
    _stateShootArrow = this->template GetComponent<UnitStateShootArrow>();
    this->_fsm.Initialize({_stateWalk.get(), _stateStun.get(), _stateShootArrow.get()}, _stateWalk.get());
    Link(_stateWalk.get(), "ToShootArrow", _stateShootArrow.get());
    Link(_stateStun.get(), "ToShootArrow", _stateShootArrow.get());
    Link(_stateWalk.get(), "ToStun", _stateStun.get());
    Link(_stateStun.get(), "ToWalk", _stateWalk.get());
    Link(_stateShootArrow.get(), "ToStun", _stateStun.get());
    Link(_stateShootArrow.get(), "ToWalk", _stateWalk.get());
}

template <typename Family> void UnitArcher<Family>::Start() { this->_fsm.RunFsm(); }

template <typename Family> void UnitArcher<Family>::HandleUpdate() {
    Family::HandleUpdate();
    // Runs while frozen too: a frozen archer that has reached its mark still takes up shooting.
    UnitStateShootArrow* shoot = _stateShootArrow.get();
    // loopShooting doubles as a latch: once it is set, this method asks for no further transition.
    // A return to shooting after a stun comes from OnStunOver instead.
    if (!shoot || shoot->loopShooting) return;
    // Units advance towards smaller x. With a mark of 15, an archer at 15.1 keeps walking and one
    // at 15.0 starts to shoot.
    if (this->transform()->position().x > _shootPositionX) return;
    // An archer stunned at its mark is left alone here and is picked up once it walks again.
    if (this->_fsm.CurrentState() != _stateWalk.get()) return;
    shoot->loopShooting = true;
    this->RequestTransition(UnitTransition::ToShootArrow);
}

template <typename Family> void UnitArcher<Family>::OnStun(float time) {
    BaseUnitFsmState* current = this->_fsm.CurrentState();
    // Compares the state object, not its identifier: the shooting state inherits the identifier
    // "Attack" from UnitStateCastleAttack.
    const bool shooting = current && current == _stateShootArrow.get();
    // States it does not know keep the last transition.
    BeginStun(*this, time, [this, shooting](const std::string& id) {
        if (shooting)
            _afterStunTransition = UnitTransition::ToShootArrow;
        else if (id == "Walk")
            _afterStunTransition = UnitTransition::ToWalk;
    });
}

template <typename Family> void UnitArcher<Family>::OnStunOver() {
    // Archers ignore zones, so the state noted in OnStun decides. One that was still walking goes
    // back to walking, and HandleUpdate then checks the mark.
    this->RequestTransition(_afterStunTransition);
}

template <typename Family> void UnitArcher<Family>::OnFreezeStart() {
    Family::OnFreezeStart();
    // The flag holds the bow's blend still; the timed waits in SingleShoot run on.
    if (_stateShootArrow && this->_fsm.CurrentState() == _stateShootArrow.get())
        _stateShootArrow->frozen = true;
}

template <typename Family> void UnitArcher<Family>::OnFreezeEnd() {
    Family::OnFreezeEnd();
    if (_stateShootArrow && this->_fsm.CurrentState() == _stateShootArrow.get())
        _stateShootArrow->frozen = false;
}

// ---- flyer --------------------------------------------------------------------------------------

template <typename Family> void UnitFly<Family>::Awake() {
    Family::Awake();
    _stateFly = this->template GetComponent<UnitStateFly>();
    _stateStun = this->template GetComponent<UnitStateStun>();
    _stateWalk = this->template GetComponent<UnitStateWalk>();
    _stateAttack = this->template GetComponent<UnitStateAttack>();
    this->_fsm.Initialize({_stateFly.get(), _stateStun.get(), _stateWalk.get(), _stateAttack.get()},
                          _stateFly.get());
    // No link leads back to flying, so a unit that has left the air stays on the ground.
    Link(_stateFly.get(), "ToWalk", _stateWalk.get());
    Link(_stateWalk.get(), "ToAttack", _stateAttack.get());
    Link(_stateAttack.get(), "ToWalk", _stateWalk.get());
    Link(_stateFly.get(), "ToStun", _stateStun.get());
    Link(_stateWalk.get(), "ToStun", _stateStun.get());
    Link(_stateAttack.get(), "ToStun", _stateStun.get());
    Link(_stateStun.get(), "ToWalk", _stateWalk.get());
    Link(_stateStun.get(), "ToAttack", _stateAttack.get());
    // A kinematic body is not pulled down by gravity. UnitStateFly turns this off when the descent
    // begins.
    if (engine::Rigidbody* rb = this->Rigidbody()) rb->SetIsKinematic(true);
    engine::Transform* t = this->transform();
    engine::Vector3 p = t->position();
    // Only the height is drawn anew; x and z stay as they were placed.
    p.y = engine::Random::Range(kMinHeight, kMaxHeight);
    t->SetPosition(p);
    if (UnitStateFly* fly = _stateFly.get()) {
        // The handlers capture this, so the subscriptions are kept as members and dropped after
        // landing or in OnDestroy.
        _softLanding = fly->onSoftLabding.Subscribe([this] { OnSoftLanding(); });
        _hardLanding = fly->onHardLabding.Subscribe([this] { OnHardLanding(); });
    }
}

template <typename Family> void UnitFly<Family>::Start() { this->_fsm.RunFsm(); }

template <typename Family> void UnitFly<Family>::OnDestroy() {
    _softLanding.Reset();
    _hardLanding.Reset();
}

template <typename Family> void UnitFly<Family>::OnSoftLanding() {
    Veltrano::CrossPlatformVibration::SingleVibration(Veltrano::VibrationIntensity::Light);
    this->Resume();
    _softLanding.Reset();
    _hardLanding.Reset();
}

template <typename Family> void UnitFly<Family>::OnHardLanding() {
    // Resume has to come before the damage: OnStun ignores a unit that is still in the fly state,
    // and the damage call carries a stun time.
    this->Resume();
    Battlefield::Shake(ShakeType::Light);
    Veltrano::CrossPlatformVibration::SingleVibration(Veltrano::VibrationIntensity::Light);
    const FallTuning tuning = Battlefield::Tuning();
    // Taken from the initial hit points, not those left, and the fraction is cut off. A factor of
    // 0.25 with 30 points gives 7.5, so 7. The factor is used as it stands, without dividing by
    // 100.
    const int damage = static_cast<int>(tuning.hitGroundDamagePercent * static_cast<float>(this->initialHp));
    // Both subscriptions go before the damage, which may kill the unit.
    _softLanding.Reset();
    _hardLanding.Reset();
    this->PerformDamage(damage, 0.0f, this->transform()->position(), false, tuning.hitGroundStunTime);
}

template <typename Family> void UnitFly<Family>::OnEnterZone(ZoneType zone) {
    if (zone == ZoneType::ZoneAttackCastle) {
        if (this->CurrentStateId() != "Stun") this->RequestTransition(UnitTransition::ToAttack);
    } else if (zone == ZoneType::ZoneFallDown) {
        if (_stateFly && this->_fsm.CurrentState() == _stateFly.get()) _stateFly->OnEnterLandingZone();
    }
}

template <typename Family> void UnitFly<Family>::OnExitZone(ZoneType zone) {
    if (zone == ZoneType::ZoneAttackCastle && this->CurrentStateId() != "Stun")
        this->RequestTransition(UnitTransition::ToWalk);
}

template <typename Family> void UnitFly<Family>::OnStun(float time) {
    // A flyer in the air cannot be stunned.
    if (_stateFly && this->_fsm.CurrentState() == _stateFly.get()) return;
    BeginStun(*this, time, ForgetState);
}

template <typename Family> void UnitFly<Family>::OnStunOver() { this->Resume(); }

template <typename Family> void UnitFly<Family>::OnUnitDestroyed() {
    // A balloon is released only if the unit dies in the air with it still attached, and before
    // the family's handler destroys the unit.
    if (UnitStateFly* fly = _stateFly.get(); fly && this->_fsm.CurrentState() == fly)
        if (BalloonController* balloon = fly->balloonController.get(); balloon && balloon->isAttached)
            balloon->ReleaseBalloon();
    Family::OnUnitDestroyed();
}

// The template bodies live in this source file, so other files can link only against the
// combinations listed here. A new family or kind needs its own line.
template class UnitWalk<UnitGoblin>;
template class UnitWalk<UnitSkeleton>;
template class UnitArcher<UnitGoblin>;
template class UnitArcher<UnitSkeleton>;
template class UnitFly<UnitGoblin>;
template class UnitFly<UnitSkeleton>;
template class UnitWalkShield<UnitGoblinWalk>;
template class UnitWalkShield<UnitSkeletonWalk>;
