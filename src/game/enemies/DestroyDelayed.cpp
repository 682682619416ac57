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
    _delay = engine::Random::Range(kMinSeconds, kMaxSeconds);
    engine::Destroy(gameObject(), _delay);
}
