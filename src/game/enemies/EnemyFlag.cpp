/*
 * Activate shows the flag and turns on the arm rig that holds it. DropFlag reverses this: it
 * starts the removal timer, releases the arms, detaches the colliders' objects and throws the
 * bodies.
 */
#include "game/enemies/EnemyFlag.h"

#include "engine/core/GameObject.h"
#include "engine/util/Random.h"
#include "game/enemies/Battlefield.h"

void EnemyFlag::Activate() {
    gameObject()->SetActive(true);
    // A random starting point keeps several flags from waving in step.
    if (animator) animator->Play("Idle", 0, engine::Random::Range(0.01f, 1.0f));
    if (ik) ik->SetEnabled(true);
    if (poleContainer) {
        engine::Transform* t = poleContainer->transform();
        engine::Vector3 p = t->localPosition();
        p.z = engine::Random::Range(-0.65f, -0.5f);
        t->SetLocalPosition(p);
    }
}

void EnemyFlag::DropFlag() {
    _dropped = true;
    // This starts the timer only if autoDestroy is false; otherwise the component's own Start does
    // it.
    if (destroyDelayed) destroyDelayed->Initialize();
    if (ik) ik->SetEnabled(false);
    engine::Transform* container = Battlefield::LevelContainer();
    for (auto& c : colliders) {
        if (!c) continue;
        c->SetEnabled(true);
        // Out of the walker's hierarchy, the pieces are not removed along with it.
        c->transform()->SetParent(container, true);
    }
    for (auto& rb : rbs) {
        if (!rb) continue;
        rb->SetIsKinematic(false);
        const float vx = engine::Random::Range(1.0f, 3.0f);
        const float vy = engine::Random::Range(3.0f, 5.0f);
        rb->SetVelocity(engine::Vector3(vx, vy, 0.0f));
        const float spinY = engine::Random::Range(3.0f, 5.0f);
        const float spinZ = engine::Random::Range(-5.0f, 5.0f);
        rb->SetAngularVelocity(engine::Vector3(0.0f, spinY, spinZ));
    }
}
