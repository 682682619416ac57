// AudioSource state changes, forwarded to the audio system's output.
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Keeps the play state and position of a source and passes each change on to the audio system. The
// system is looked up by Play and UnPause and then cached in _system; the setters, Stop and Pause
// use only the cached pointer, so before the first lookup they change local state alone. That
// loses nothing, since Started sends the current gain, pitch and loop flag.
bool g_warnedNoSystem = false;
}

AudioSystem* AudioSource::System() {
    // Only a found system is cached; a failed lookup is tried again on the next call, while the
    // warning appears once.
    if (_system) return _system;
    if (Engine* e = Engine::TryCurrent()) _system = e->GetSystem<AudioSystem>();
    if (!_system && !g_warnedNoSystem) {
        g_warnedNoSystem = true;
        Log::Warning(
            "AudioSource: the engine has no AudioSystem, sources keep their state but never advance");
    }
    return _system;
}

float AudioSource::OutputPitch() const { return std::clamp(_pitch, 0.01f, 10.0f); }

void AudioSource::SetClip(AudioClipRef clip) {
    if (clip == _clip) return;
    // Stops while _clip is still the old one, so the voice has let go of it before the swap.
    if (_state != PlayState::Stopped) Stop();
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (_system) _system->ParamsChanged(this);
}

void AudioSource::SetPitch(float pitch) {
    _pitch = std::isfinite(pitch) ? pitch : 1.0f;
    if (_system) _system->ParamsChanged(this);
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (_system) _system->ParamsChanged(this);
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    if (_system) _system->ParamsChanged(this);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || IsDestroying()) {
        Log::Warning("AudioSource on '" + gameObject()->name() + "': can't play a disabled audio source");
        return;
    }
    if (!_clip) {
        Log::Warning("AudioSource on '" + gameObject()->name() + "': Play without a clip");
        return;
    }
    _state = PlayState::Playing;
    _time = 0.0;
    // Lets EndFrame skip the source in this frame, so time that passed before the start is not
    // counted.
    _startFrame = Time::frameCount();
    if (AudioSystem* s = System()) s->Started(this);
}

void AudioSource::Stop() {
    // Checks the time too, because SetTime can move a stopped source off the start and Stop must
    // still rewind it.
    if (_state == PlayState::Stopped && _time == 0.0) return;
    _state = PlayState::Stopped;
    _time = 0.0;
    if (_system) _system->Stopped(this);
}

void AudioSource::Pause() {
    if (_state != PlayState::Playing) return;
    _state = PlayState::Paused;
    if (_system) _system->Paused(this);
}

void AudioSource::UnPause() {
    if (_state != PlayState::Paused) return;
    _state = PlayState::Playing;
    _startFrame = Time::frameCount();
    if (AudioSystem* s = System()) s->Resumed(this);
}

void AudioSource::SetTime(float seconds) {
    const double length = _clip ? _clip->length() : 0.0;
    // Without a clip the length is 0, so the position becomes 0 whatever was asked.
    _time = std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.0, length) : 0.0;
    if (_system && _state != PlayState::Stopped) _system->Seeked(this);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    _state = PlayState::Stopped;
    if (_system) _system->Released(this);
    _system = nullptr;
}

} // namespace engine
