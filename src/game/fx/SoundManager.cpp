#include "game/fx/SoundManager.h"

void SoundManager::PlaySingleSfx(SfxType type, float delay) {
    if (_played.size() < 4096) _played.push_back(type);
    (void)delay;
}

void SoundManager::StopSingleSfx(SfxType type) { (void)type; }
