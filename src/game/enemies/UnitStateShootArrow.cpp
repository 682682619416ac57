/*
 * Runs an archer's shots as a coroutine. Entering the state resets the aim weights and starts
 * SingleShoot, which blends the weights up, releases the arrow and blends them down again. With
 * loopShooting set it then starts itself anew; otherwise it reports completion.
 */
#include "game/enemies/UnitStateShootArrow.h"

#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "game/enemies/Battlefield.h"
#include "game/enemies/EnemyArrow.h"
#include "game/fx/SoundManager.h"

#include <algorithm>

void UnitStateShootArrow::SetWeights(float w) {
    if (ik) ik->SetAllWeights(w);
}

void UnitStateShootArrow::OnEnterState(const std::string&) {
    if (ik) {
        ik->rightHand = {0.0f, 0.0f};
        ik->leftHand = {0.0f, 0.0f};
        ik->lookAt.positionWeight = 0.0f;
    }
    PlayAnimation();
    // A round from an earlier entry may still be running, and two at once would double the rate of
    // fire.
    StopCoroutine("SingleShoot");
    StartCoroutine("SingleShoot", SingleShoot());
    if (ik) ik->SetEnabled(true);
}

engine::Routine UnitStateShootArrow::Blend(float seconds, bool draw) {
    float elapsed = 0.0f;
    do {
        // For 0.25 s and frames of 0.1 s, a draw sets 0, 0.4 and 0.8, then ends as elapsed reaches
        // 0.3.
        const float t = std::clamp(elapsed / seconds, 0.0f, 1.0f);
        SetWeights(draw ? t : 1.0f - t);
        // Frozen halts the blend, not the fixed waits around it.
        if (!frozen) elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    } while (elapsed < seconds);
}

engine::Routine UnitStateShootArrow::SingleShoot() {
    co_await engine::WaitForSeconds(0.1f);
    if (fakeArrow) fakeArrow->SetActive(true);
    if (ik) ik->SetEnabled(true);
    co_await Blend(kDrawSeconds, true);
    co_await engine::WaitForSeconds(0.1f);
    Shoot();
    if (fakeArrow) fakeArrow->SetActive(false);
    co_await engine::WaitForSeconds(0.3f);
    co_await Blend(kRelaxSeconds, false);
    if (ik) ik->SetEnabled(false);
    // Read after each shot. A looping round lasts 0.1 + 0.25 + 0.1 + 0.3 + 0.3 + 1.5 = 2.55 s,
    // plus frame rounding.
    if (loopShooting) {
        co_await engine::WaitForSeconds(kLoopPause);
        StartCoroutine("SingleShoot", SingleShoot());
        co_return;
    }
    onSingleShootComplete.Invoke();
}

void UnitStateShootArrow::Shoot() {
    SoundManager::Play(SfxType::BowShoot, 0.0f);
    ++_arrowsShot;
    // The sound and the count come even when there is no arrow to create.
    if (!arrowPrefab || !*arrowPrefab) return;
    engine::Vector3 position = transform()->position();
    engine::Quaternion rotation(1, 0, 0, 0);
    if (arrowSlot) {
        position = arrowSlot->transform()->position();
        rotation = arrowSlot->transform()->rotation();
    }
    engine::GameObject* go =
        engine::Instantiate(*arrowPrefab, position, rotation, Battlefield::LevelContainer());
    if (EnemyArrow* arrow = go ? go->GetComponent<EnemyArrow>() : nullptr) arrow->Shoot(shootTarget, damage);
}
