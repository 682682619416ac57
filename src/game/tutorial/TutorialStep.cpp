/*
 * Counts a lesson's broken targets and tells the controller when the count reaches the size of the
 * list. Initialize hands its targets their hit points and a callback, and a breaking target calls
 * back into OnTargetDestroyed, where each lesson adds its own effects. On completion the
 * controller removes the lesson through DestroyStep and enters the next stage.
 */
#include "game/tutorial/TutorialStep.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "game/enemies/Battlefield.h"
#include "game/fx/FxManager.h"
#include "game/fx/SoundManager.h"
#include "game/tutorial/TutorialController.h"
#include "game/tutorial/TutorialTarget.h"

void TutorialStep::Initialize(TutorialController* tutorialController) {
    _tutorialController = tutorialController;
    _destroyedTargets = 0;
    if (!targets.empty() && targets.front()) _firstTargetPosition = targets.front()->transform()->position();
    const int hp = TargetHp();
    engine::Ref<TutorialStep> self = this;
    for (const engine::Ref<TutorialTarget>& target : targets)
        if (TutorialTarget* t = target.get())
            t->Initialize(
                [self] {
                    if (self) self->OnTargetDestroyed();
                },
                hp);
    if (targets.empty()) {
        // A lesson with nothing to break could never end and would hold the waves for good.
        engine::Log::Error("Tutorial lesson without targets: " + gameObject()->name());
        Invoke("OnTargetDestroyed", 0.0f, [this] { OnTargetDestroyed(); });
    }
}

// Destroys the whole lesson object, including the targets placed inside its template.
void TutorialStep::DestroyStep() { engine::Destroy(gameObject()); }

void TutorialStep::PlayBlastAtFirstTarget() const {
    const TutorialTarget* first = targets.empty() ? nullptr : targets.front().get();
    // A target reports its break before destroying itself, so its live position can still be read
    // then. If the first one broke in an earlier frame, the position saved by Initialize is used.
    const engine::Vector3 at = first ? first->transform()->position() : _firstTargetPosition;
    if (FxManager* fx = Battlefield::Fx()) fx->PlayDynamiteFx(at + engine::Vector3(0.0f, 1.0f, 0.0f), 1.5f);
}

void StepLearningBow::OnTargetDestroyed() {
    // Counted before the test: with three targets the third break gives 3 == 3. A target ignores
    // hits once broken, so it is not counted twice.
    ++_destroyedTargets;
    if (AllDestroyed())
        if (TutorialController* c = Controller()) c->CompleteUseBowStep();
}

void StepUseFire::OnTargetDestroyed() {
    ++_destroyedTargets;
    SoundManager::Play(SfxType::ExplosionDynamite);
    // The blast comes before the completion call, because that call removes the lesson.
    PlayBlastAtFirstTarget();
    if (AllDestroyed())
        if (TutorialController* c = Controller()) c->CompleteUseFireStep();
}

void StepUseDynamite::OnTargetDestroyed() {
    ++_destroyedTargets;
    // The dynamite plays its own bang.
    PlayBlastAtFirstTarget();
    if (AllDestroyed())
        if (TutorialController* c = Controller()) c->CompleteDynamiteStep();
}
