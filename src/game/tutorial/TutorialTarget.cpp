#include "game/tutorial/TutorialTarget.h"

#include "engine/core/Engine.h"
#include "engine/util/Random.h"
#include "game/enemies/Battlefield.h"
#include "game/enemies/DestroyDelayed.h"
#include "game/fx/FxManager.h"

#include <algorithm>
#include <string>

using engine::Vector3;

void TutorialTarget::Initialize(std::function<void()> onDestroyed, int hp) {
    _onDestroyed = std::move(onDestroyed);
    SetInitialTotalHp(hp);
    SetCurrentHp(hp);
}

void TutorialTarget::PerformDamage(int damage, float, Vector3 damagePoint, bool isCritical, int) {
    // A broken dummy is only waiting for the end of the frame to go.
    if (CurrentHp() <= 0) return;
    FxManager* fx = Battlefield::Fx();
    if (isCritical) {
        damage *= 2;
        const float dx = engine::Random::Range(-0.2f, 0.2f);
        if (fx)
            fx->CreateCriticalLabel(Vector3(damagePoint.x + dx, damagePoint.y + 0.9f, damagePoint.z),
                                    FxLabelColorType::Blue, true, 7, 0.0f);
    }
    if (fx)
        fx->CreateTextFx(std::to_string(std::min(CurrentHp(), damage)),
                         Vector3(damagePoint.x, damagePoint.y + 0.3f, damagePoint.z), FxLabelColorType::White,
                         false, 5, 0.0f);
    SetCurrentHp(CurrentHp() - damage);
    if (CurrentHp() > 0) {
        if (bar && InitialTotalHp() > 0)
            bar->UpdateHpBar(static_cast<float>(CurrentHp()) / static_cast<float>(InitialTotalHp()));
        return;
    }
    Break();
}

void TutorialTarget::Break() {
    // The pieces leave the dummy before anything is destroyed: whatever goes (this dummy, or the whole
    // lesson when this was its last dummy) takes its subtree with it at the end of the frame.
    engine::Transform* container = Battlefield::LevelContainer();
    for (const engine::Ref<engine::Collider>& c : colliders) {
        if (!c) continue;
        c->transform()->SetParent(container, true);
        c->SetEnabled(true);
    }
    for (std::size_t i = 0; i < rBodies.size(); ++i) {
        engine::Rigidbody* rb = rBodies[i].get();
        if (!rb) continue;
        const int vx = engine::Random::Range(0, 2);
        const int vy = engine::Random::Range(3, 6);
        rb->SetIsKinematic(false);
        rb->SetVelocity(Vector3(static_cast<float>(vx), static_cast<float>(vy), 0.0f));
        // Loose pieces lie a while, then go.
        if (auto* fade = rb->GetComponent<DestroyDelayed>()) fade->Initialize();
    }
    if (rBodies.size() >= 6)
        if (engine::Rigidbody* top = rBodies[5].get()) {
            const int vx = engine::Random::Range(0, 2);
            const int vy = engine::Random::Range(8, 11);
            const int spin = engine::Random::Range(-5, -10);
            top->SetVelocity(Vector3(static_cast<float>(vx), static_cast<float>(vy), 0.0f));
            top->SetAngularVelocity(Vector3(0.0f, 0.0f, static_cast<float>(spin)));
        }
    if (_onDestroyed) _onDestroyed();
    engine::Destroy(gameObject());
}
