// The game's sounds, synthesised once per process and only when wanted: clips for every effect type
// (some with alternatives) and the two music loops.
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

    const std::vector<engine::AudioClipRef>& Clips(SfxType type) const {
        return sfx[static_cast<std::size_t>(type)];
    }
    std::vector<engine::AudioClipRef> AllClips() const;
};

// Set up on the first call and shared by every engine of the process; each clip's samples are
// synthesised when it is first played or read.
const SoundBank& Sounds();
// Makes every clip ahead of its first use on a worker thread (where threads exist), so that a
// player never waits on synthesis; a headless run skips this and makes only what it plays.
void PrepareSounds();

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
// Their lengths in samples, known without making them.
std::size_t MenuMusicSamples();
std::size_t BattleMusicSamples();
// The length in samples of each of an effect's alternatives.
std::size_t SfxSamples(SfxType type);
} // namespace audio

} // namespace content
