// Plays sound effects by identifier and cross-fades the menu and battle music.
#pragma once

#include "game/core/Singleton.h"
#include "game/fx/SfxType.h"

#include <vector>

class SoundManager : public Veltrano::Singleton<SoundManager> {
public:
    static constexpr const char* MUSIC_KEY = "MUSIC";

    // Plays now (delay <= 0) or after `delay` seconds.
    void PlaySingleSfx(SfxType type, float delay = 0.0f);
    void StopSingleSfx(SfxType type);

    // Every request, in order (tests read what the game asked to hear).
    const std::vector<SfxType>& played() const { return _played; }

    // Plays through the instance when there is one; silent otherwise.
    static void Play(SfxType type, float delay = 0.0f) {
        if (SoundManager* sm = InstanceIfAlive() ? InstanceIfAlive() : engine::FindObjectOfType<SoundManager>())
            sm->PlaySingleSfx(type, delay);
    }

private:
    std::vector<SfxType> _played;
};
