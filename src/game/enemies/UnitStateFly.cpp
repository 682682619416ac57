/*
 * Flies a unit under its balloon toward lower x and brings it down. _fallingReason drives
 * everything: None while flying, Landing once the unit passes a randomly drawn x, BalloonPop when
 * the balloon's event arrives. Either fall switches on the ground sensor and frees the body, and
 * the sensor's event then picks the soft or hard landing. Awake must run first, since it makes
 * both subscriptions; OnExitState drops them and OnEnterState does not renew them.
 */
#include "game/enemies/UnitStateFly.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/Layers.h"
#include "engine/time/Time.h"
#include "engine/util/Random.h"
#include "game/enemies/BaseUnit.h"
#include "game/enemies/Battlefield.h"
#include "game/fx/FxManager.h"
#include "game/fx/SoundManager.h"

#include <cmath>

namespace {
void SetLayerRecursively(engine::GameObject* go, int layer) {
    go->SetLayer(layer);
    for (engine::Transform* child : go->transform()->children())
        SetLayerRecursively(child->gameObject(), layer);
}
} // namespace

engine::Rigidbody* UnitStateFly::Rigidbody() const { return _baseUnit ? _baseUnit->Rigidbody() : nullptr; }

void UnitStateFly::Awake() {
    _randomFallPosition = engine::Random::Range(kMinFallX, kMaxFallX);
    _fallingReason = UnitFallingReason::None;
    // A random phase for the bobbing sine, so units spawned together need not rise and sink in
    // step.
    _flyInitialSin = static_cast<float>(engine::Random::Range(0, 100));
    _baseUnit = GetComponent<BaseUnit>();
    if (GroundTrigger* sensor = groundTrigger.get()) {
        const int layer = engine::LayerMask::NameToLayer("Default");
        // A negative layer means the name was not found; layer 0 is used instead.
        SetLayerRecursively(sensor->gameObject(), layer >= 0 ? layer : 0);
        _groundedSubscription = sensor->onGrounded.Subscribe([this] { OnGrounded(); });
    }
    if (BalloonController* balloon = balloonController.get())
        _popSubscription = balloon->onPop.Subscribe([this] { OnBalloonPop(); });
    // Off until a fall begins, so the sensor cannot report ground during flight.
    SetSensorActive(false);
}

void UnitStateFly::SetSensorActive(bool active) {
    if (groundTrigger) groundTrigger->gameObject()->SetActive(active);
}

void UnitStateFly::OnEnterState(const std::string&) {
    if (animator) animator->CrossFade(flyAnimationName, 0.05f, 0);
}

void UnitStateFly::OnExitState(const std::string&) {
    _popSubscription.Reset();
    _groundedSubscription.Reset();
    SetSensorActive(false);
}

void UnitStateFly::HandleUpdate() {
    // A fall already under way is kept: a popped unit that crosses the line stays BalloonPop.
    if (_fallingReason != UnitFallingReason::None) return;
    if (transform()->position().x >= _randomFallPosition) return;
    SetSensorActive(true);
    if (_baseUnit) _baseUnit->SetBodyKinematic(false);
    _fallingReason = UnitFallingReason::Landing;
}

void UnitStateFly::HandleFixedUpdate() {
    engine::Rigidbody* rb = Rigidbody();
    if (!rb) return;
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 p = rb->position();
    switch (_fallingReason) {
    case UnitFallingReason::None: {
        // bob is a vertical speed, not a height. It peaks at 2 units per second over a period of
        // about 4.2 seconds, which swings the unit through roughly 2.7 units from lowest to
        // highest.
        const float bob = 2.0f * engine::fmath::Sin(1.5f * engine::Time::time() + _flyInitialSin);
        rb->MovePosition(p + engine::Vector3(-flyingSpeed * dt, bob * dt, 0.0f));
        break;
    }
    case UnitFallingReason::BalloonPop:
        // No vertical step in either fall: the descent is left to the body, no longer kinematic.
        rb->MovePosition(p + engine::Vector3(-fallingSpeed * dt, 0.0f, 0.0f));
        break;
    case UnitFallingReason::Landing:
        rb->MovePosition(p + engine::Vector3(-landingSpeed * dt, 0.0f, 0.0f));
        break;
    default:
        engine::Log::Error("Falling reason out of range: " +
                           std::to_string(static_cast<int>(_fallingReason)));
        break;
    }
}

// A pop during a Landing still overwrites the reason, so that touchdown becomes a hard one. After
// touchdown the reference is empty and nothing happens.
void UnitStateFly::OnBalloonPop() {
    if (!balloonController) return;
    SetSensorActive(true);
    if (_baseUnit) _baseUnit->SetBodyKinematic(false);
    _popSubscription.Reset();
    balloonController.Reset();
    _fallingReason = UnitFallingReason::BalloonPop;
}

void UnitStateFly::OnGrounded() {
    // Dropped first, so a second ground contact cannot repeat the landing effects.
    _groundedSubscription.Reset();
    if (BalloonController* balloon = balloonController.get()) {
        // Touchdown lets go of the balloon without popping it: the landing stays soft.
        _popSubscription.Reset();
        balloon->ReleaseBalloon();
        balloonController.Reset();
    }
    switch (_fallingReason) {
    case UnitFallingReason::BalloonPop: {
        SoundManager::Play(SfxType::EnemyHardLanding, 0.0f);
        if (FxManager* fx = Battlefield::Fx())
            fx->CreateHitGroundFx(groundTrigger ? groundTrigger->transform()->position()
                                                : transform()->position());
        onHardLabding.Invoke();
        break;
    }
    case UnitFallingReason::Landing:
        SoundManager::Play(SfxType::EnemySoftLanding, 0.0f);
        onSoftLabding.Invoke();
        break;
    default:
        break;
    }
}
