/*
 * Puts a unit into its melee attack on the castle and applies the blows. Entering the state plays
 * the animation, steps in and locks the body. Damage comes only through OnAttackAnimationEvent, so
 * entering alone hurts nothing.
 */
#include "game/enemies/UnitStateAttack.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/LevelController.h"
#include "game/enemies/Battlefield.h"
#include "game/fx/FxManager.h"

void UnitStateAttack::OnEnterState(const std::string&) {
    PlayAnimation();
    engine::Transform* t = transform();
    // Every entry steps in again, from x 3.0 to 2.75 for example.
    t->SetPosition(t->position() - engine::Vector3(kStepIn, 0, 0));
    if (auto* rb = GetComponent<engine::Rigidbody>()) {
        using C = engine::RigidbodyConstraints;
        // Only vertical motion stays free; the lock outlives the state.
        rb->SetConstraints(rb->constraints() | C::FreezePositionX | C::FreezePositionZ | C::FreezeRotation);
    }
}

void UnitStateAttack::OnAttackAnimationEvent(engine::Vector3 attackPoint) {
    if (FxManager* fx = Battlefield::Fx()) {
        fx->CreateAttackSlashFx(attackPoint);
        fx->CreateTextFx(engine::Log::Format("-{0}", damage), attackPoint + engine::Vector3(0, 0.3f, 0),
                         FxLabelColorType::Red, false, 6, 0.0f);
    }
    // Stands outside the effects check, so a blow counts even without an effects manager.
    if (LevelController* lc = Battlefield::Controller()) lc->PerformPlayerDamage(damage);
}
