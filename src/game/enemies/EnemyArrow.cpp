/*
 * Launches a projectile at a fixed point and turns its arrival into castle damage. Shoot stores
 * the aim and sets the body moving; Update then turns the art along the velocity and measures the
 * distance left, doing nothing until Shoot has run.
 */
#include "game/enemies/EnemyArrow.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "game/battle/LevelController.h"
#include "game/core/Helpers.h"
#include "game/enemies/Battlefield.h"
#include "game/fx/FxManager.h"

#include <cmath>

void EnemyArrow::Shoot(engine::Vector3 target, float damage) {
    _targetPoint = target;
    _attackPower = damage;
    _shot = true;
    if (rb) {
        rb->SetIsKinematic(false);
        rb->SetVelocity(Helpers::GetProjectileVelocity(target, transform()->position(), kFlightSeconds));
    }
    engine::Destroy(gameObject(), kSafetySeconds);
}

void EnemyArrow::Update() {
    if (!_shot || gameObject()->IsDestroying()) return;
    const engine::Vector3 p = transform()->position();
    if (visualArrow && rb) {
        const engine::Vector3 v = rb->velocity();
        // At zero velocity there is no direction to read, so the last rotation stays; a velocity
        // of (-3, 3) turns the art to 135 degrees.
        if (v.x != 0.0f || v.y != 0.0f) {
            // The art points along +x: turn it about z onto the path.
            const float angle = engine::fmath::Atan2(v.y, v.x) * engine::math::Rad2Deg;
            visualArrow->transform()->SetRotation(engine::math::Euler(engine::Vector3(0, 0, angle)));
        }
    }
    if (glm::length(p - _targetPoint) < kArrivalDistance) {
        if (FxManager* fx = Battlefield::Fx()) {
            fx->CreateAttackSlashFx(p);
            fx->CreateAttackSparksFx(p);
            fx->CreateTextFx(engine::Log::Format("-{0}", _attackPower), p + engine::Vector3(0, 0.3f, 0),
                             FxLabelColorType::Red, false, 6, 0.0f);
        }
        if (LevelController* lc = Battlefield::Controller()) lc->PerformPlayerDamage(_attackPower);
        // Cleared so that one arrow deals its damage once, even if Update runs again before the
        // removal.
        _shot = false;
        engine::Destroy(gameObject());
    }
}
