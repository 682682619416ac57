// The game's sounds, synthesised once per process: clips for every effect type (some with
// alternatives) and the two music loops.
#pragma once

#include "engine/audio/AudioClip.h"
#include "game/fx/SfxType.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace content {

inline constexpr int kSfxTypeCount = static_cast<int>(SfxType::Confetti) + 1;

struct SoundBank {
    std::vector<std::vector<engine::AudioClipRef>> sfx; // by SfxType value
    engine::AudioClipRef menuMusic;
    engine::AudioClipRef battleMusic;
    double synthMilliseconds = 0.0;

    const std::vector<engine::AudioClipRef>& Clips(SfxType type) const {
        return sfx[static_cast<std::size_t>(type)];
    }
};

// Built on the first call (logs how long it took), then shared by every engine of the process.
const SoundBank& Sounds();

// The effect's name as written in code ("BowShoot").
const char* SfxName(SfxType type);

// The sound manager's effects and music on the services object.
void BuildSound(engine::GameObject* services);

namespace audio {
// The alternatives of one effect (at least one clip).
std::vector<engine::AudioClipRef> SynthesizeBattleSfx(SfxType type);
std::vector<engine::AudioClipRef> SynthesizeUiSfx(SfxType type);
bool IsBattleSfx(SfxType type);
engine::AudioClipRef SynthesizeMenuMusic();
engine::AudioClipRef SynthesizeBattleMusic();
} // namespace audio

} // namespace content
