#include "game/enemies/DestroyDelayed.h"

#include "engine/core/Engine.h"
#include "engine/util/Random.h"

void DestroyDelayed::Start() {
    if (autoDestroy) Schedule();
}

void DestroyDelayed::Initialize() {
    if (!autoDestroy) Schedule();
}

void DestroyDelayed::Schedule() {
    // Once: a second release neither shortens nor repeats the removal.
    if (_scheduled) return;
    _scheduled = true;
    // Drawn even when nothing is shown, so that a drawn and an undrawn run keep one sequence.
    _delay = engine::Random::Range(kMinSeconds, kMaxSeconds);
    const engine::Engine* e = engine::Engine::TryCurrent();
    engine::Destroy(gameObject(), e && !e->presentationShown() ? 0.0f : _delay);
}
