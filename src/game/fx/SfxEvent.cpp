// Animation-driven sounds.
#include "game/fx/SfxEvent.h"

#include "game/fx/SoundManager.h"

void SfxEvent::PlaySfxByIndex(int index) {
    // A negative index must be caught before the cast, which would make it huge.
    if (index < 0 || index >= static_cast<int>(sounds.size())) return;
    SoundManager::Play(sounds[static_cast<std::size_t>(index)], 0.0f);
}
