// One sound effect of the game: its own audio source, alternative clips, random volume and pitch,
// and an optional cooldown that swallows rapid repeats.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/util/Math.h"
#include "game/fx/SfxType.h"

#include <vector>

class Sfx : public engine::Component {
  public:
    SfxType Type = SfxType::BowShoot;
    engine::Ref<engine::AudioSource> source;
    std::vector<engine::AudioClipRef> clips;
    engine::Vector2 rVolume{1.0f, 1.0f}; // minimum, maximum
    engine::Vector2 rPitch{1.0f, 1.0f};
    float cooldown = 0.0f; // seconds; 0 or less means none

    // Random picks within the ranges (both ends possible).
    float Volume() const;
    float Pitch() const;

    void Play();
    // Plays after `delay` seconds; the cooldown applies when it fires.
    void Play(float delay);
    // Cancels pending plays and silences the source.
    void Stop();
    void CancelCooldown();
    bool inCooldown() const { return _inColldown; }

  private:
    bool _inColldown = false;
};
