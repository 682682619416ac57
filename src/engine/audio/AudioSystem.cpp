// The audio system: back-end choice, the per-frame advance of playing sources, the master volume,
// and the silent back end.
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
class SilentBackend : public AudioBackend {
  public:
    bool audible() const override { return false; }
    int CreateVoice() override { return _nextVoice++; }
    void DestroyVoice(int) override {}
    void Start(int, const AudioClipRef&, float) override {}
    void Stop(int) override {}
    void Pause(int) override {}
    void Resume(int) override {}
    void SetParams(int, float, float, bool) override {}
    void Seek(int, float) override {}
    void SetMasterGain(float) override {}

  private:
    int _nextVoice = 0;
};
} // namespace

std::unique_ptr<AudioBackend> MakeSilentBackend() { return std::make_unique<SilentBackend>(); }

void AudioListener::SetVolume(float volume) {
    // std::clamp lets NaN through, since comparisons with it are false, so bad values are turned
    // away first and the old volume stays.
    if (!std::isfinite(volume)) {
        Log::Warning("AudioListener: ignored a volume that is not a number");
        return;
    }
    _volume = std::clamp(volume, 0.0f, 1.0f);
}

// Unlike SetVolume, a non-finite gain does not keep the old value: it lifts the duck to 1.
void AudioListener::SetDuck(float gain) { _duck = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f; }

AudioSystem::AudioSystem(bool tryDevice) {
    if (tryDevice) {
        std::string description, failure;
        _backend = OpenOpenAlBackend(&description, &failure);
        if (_backend) {
            _backendName = "OpenAL";
            Log::Info("Audio: OpenAL Soft on '" + description + "'");
        } else {
            Log::Info("Audio: silent back end (no sound device: " + failure + ")");
        }
    } else {
        Log::Info("Audio: silent back end (headless)");
    }
    // Covers both the headless case and a device that failed to open. From here on _backend is
    // set, and the other methods use it without a null check.
    if (!_backend) {
        _backend = MakeSilentBackend();
        _backendName = "silent";
    }
    _appliedMaster = AudioListener::OutputGain();
    _backend->SetMasterGain(_appliedMaster);
}

AudioSystem::~AudioSystem() {
    // Sources normally go first (objects die before systems); any left must not call back here.
    for (AudioSource* s : _playing)
        s->_system = nullptr;
}

bool AudioSystem::audible() const { return _backend->audible(); }

bool AudioSystem::EnsureVoice(AudioSource* source) {
    // A voice is made on first play and kept through stops and pauses until Released. On failure
    // _voice stays negative, so the next Started asks again.
    if (source->_voice < 0) source->_voice = _backend->CreateVoice();
    return source->_voice >= 0;
}

void AudioSystem::Forget(AudioSource* source) { std::erase(_playing, source); }

void AudioSystem::Started(AudioSource* source) {
    // Restarting a source that already plays must not list it twice, or EndFrame would add its
    // time twice a frame.
    if (std::find(_playing.begin(), _playing.end(), source) == _playing.end()) _playing.push_back(source);
    if (!EnsureVoice(source)) return; // out of voices: tracked, unheard
    _backend->SetParams(source->_voice, source->OutputGain(), source->OutputPitch(), source->_loop);
    _backend->Start(source->_voice, source->_clip, 0.0f);
}

void AudioSystem::Paused(AudioSource* source) {
    Forget(source);
    if (source->_voice >= 0) _backend->Pause(source->_voice);
}

void AudioSystem::Resumed(AudioSource* source) {
    if (std::find(_playing.begin(), _playing.end(), source) == _playing.end()) _playing.push_back(source);
    // No voice is asked for here: a source that got none in Started counts time again but stays
    // unheard until a later Started finds one.
    if (source->_voice >= 0) _backend->Resume(source->_voice);
}

void AudioSystem::Stopped(AudioSource* source) {
    Forget(source);
    if (source->_voice >= 0) _backend->Stop(source->_voice);
}

void AudioSystem::Released(AudioSource* source) {
    Forget(source);
    if (source->_voice >= 0) _backend->DestroyVoice(source->_voice);
    source->_voice = -1;
}

void AudioSystem::ParamsChanged(AudioSource* source) {
    if (source->_voice >= 0)
        _backend->SetParams(source->_voice, source->OutputGain(), source->OutputPitch(), source->_loop);
}

void AudioSystem::Seeked(AudioSource* source) {
    if (source->_voice >= 0) _backend->Seek(source->_voice, static_cast<float>(source->_time));
}

void AudioSystem::EndFrame() {
    // The listener holds no link to this system, so its gain is polled; several changes within one
    // frame reach the back end as one.
    if (AudioListener::OutputGain() != _appliedMaster) {
        _appliedMaster = AudioListener::OutputGain();
        _backend->SetMasterGain(_appliedMaster);
    }
    const double dt = Time::unscaledDeltaTime();
    const std::int64_t frame = Time::frameCount();
    // Returning true drops the source from the list. A finished source is reset in place, not
    // through Stopped, whose Forget would erase from _playing while this walk is still running.
    std::erase_if(_playing, [&](AudioSource* s) {
        // A source started this frame begins counting next frame.
        if (s->_startFrame == frame) return false;
        // Without a clip the length is 0, so the source stops on this step even when it loops; the
        // length check below also keeps fmod from dividing by zero.
        const double length = s->_clip ? s->_clip->length() : 0.0;
        s->_time += dt * s->OutputPitch();
        if (s->_time < length) return false;
        if (s->_loop && length > 0.0) {
            // Keeps the overshoot so the loop stays in time: 2.05 s into a 2 s clip becomes 0.05
            // s, and a long frame that spans several passes wraps just as well.
            s->_time = std::fmod(s->_time, length);
            return false;
        }
        // The output ends the clip by itself; the state says so from now on.
        s->_state = AudioSource::PlayState::Stopped;
        s->_time = 0.0;
        return true;
    });
    _backend->Update();
}

} // namespace engine
