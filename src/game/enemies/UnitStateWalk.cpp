/*
 * Moves a walking unit through its rigidbody on each fixed update, reaching the body by way of the
 * BaseUnit cached in Awake.
 */
#include "game/enemies/UnitStateWalk.h"

#include "engine/time/Time.h"
#include "engine/util/Random.h"
#include "game/enemies/BaseUnit.h"

void UnitStateWalk::Awake() { _baseUnit = GetComponent<BaseUnit>(); }

engine::Rigidbody* UnitStateWalk::Rigidbody() const { return _baseUnit ? _baseUnit->Rigidbody() : nullptr; }

void UnitStateWalk::OnEnterState(const std::string&) {
    // From a random point of the cycle, so walkers do not march in step.
    if (animator) animator->Play(animationName, 0, engine::Random::Range(0.01f, 0.99f));
}

void UnitStateWalk::HandleFixedUpdate() {
    engine::Rigidbody* rb = Rigidbody();
    if (!rb) return;
    // Forward is the body's local -X, so turning the body turns the walk; unrotated, it heads
    // toward negative X.
    const engine::Vector3 forward = rb->rotation() * engine::Vector3(-1, 0, 0);
    rb->MovePosition(rb->position() + forward * speed * engine::Time::deltaTime());
}
