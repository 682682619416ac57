// Playing one sound effect.
#include "game/fx/Sfx.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/util/Random.h"

float Sfx::Volume() const { return engine::Random::Range(rVolume.x, rVolume.y); }
float Sfx::Pitch() const { return engine::Random::Range(rPitch.x, rPitch.y); }

void Sfx::Play() {
    // A repeat during the cooldown is dropped silently, before the source and clips are checked.
    if (_inColldown) return;
    if (!source || clips.empty()) {
        engine::Log::Warning("Sfx on '" + gameObject()->name() + "' has no source or no clip");
        return;
    }
    // The integer range leaves out its upper end, so three clips give index 0, 1 or 2.
    const engine::AudioClipRef& clip =
        clips.size() == 1
            ? clips.front()
            : clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
    source->SetClip(clip);
    source->SetPitch(Pitch());
    source->SetVolume(Volume());
    source->Play();
    if (cooldown > 0.0f) {
        _inColldown = true;
        Invoke("CancelCooldown", cooldown, [this] { CancelCooldown(); });
    }
}

void Sfx::Play(float delay) {
    Invoke("Play", delay, [this] { Play(); });
}

void Sfx::Stop() {
    // Cancels only delayed plays; a running cooldown goes on, so a Play right after Stop can still
    // be swallowed.
    CancelInvoke("Play");
    if (source) source->Stop();
}

void Sfx::CancelCooldown() { _inColldown = false; }
