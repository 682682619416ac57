// The OpenAL Soft output: one AL source per voice, one 16-bit mono buffer per clip, sources
// relative to the listener so nothing is panned or attenuated.
#include "engine/audio/AudioBackend.h"
#include "engine/io/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Plays voices through OpenAL, where a voice number is an index into _sources and the entry is the
// AL source name. Start fetches the clip's buffer from _buffers, converting the samples on first
// use, and attaches it to the voice. Stop and DestroyVoice detach it again, and Update deletes
// buffers whose clip has gone. The AL calls need the current context that OpenOpenAlBackend sets
// up before constructing this class, and the destructor gives it up last.
class OpenAlBackend : public AudioBackend {
  public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : _device(device), _context(context) {}

    ~OpenAlBackend() override {
        // Sources go before buffers, since OpenAL refuses to delete a buffer that is still
        // attached. Both need the context, so it is released only afterwards, and the device is
        // closed last.
        for (ALuint s : _sources)
            if (s) {
                alSourceStop(s);
                alDeleteSources(1, &s);
            }
        for (auto& [id, buffer] : _buffers)
            alDeleteBuffers(1, &buffer.name);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        alcCloseDevice(_device);
    }

    bool audible() const override { return true; }

    int CreateVoice() override {
        // Clears an error left by an earlier call, so the check below speaks for alGenSources
        // alone.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            if (!_warnedVoices) Log::Warning("Audio: out of OpenAL sources, further sounds are silent");
            _warnedVoices = true;
            return -1;
        }
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        // Takes the first free slot, or adds one at the end. With sources {5, 0, 7} the new voice
        // is 1, and voices 0 and 2 keep their numbers.
        auto slot = std::find(_sources.begin(), _sources.end(), 0u);
        if (slot == _sources.end()) slot = _sources.insert(_sources.end(), 0u);
        *slot = source;
        return static_cast<int>(slot - _sources.begin());
    }

    void DestroyVoice(int voice) override {
        ALuint s = Source(voice);
        if (!s) return;
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        alDeleteSources(1, &s);
        // The slot is emptied, not erased, because erasing would shift the numbers other sources
        // hold.
        _sources[voice] = 0;
    }

    void Start(int voice, const AudioClipRef& clip, float offsetSeconds) override {
        ALuint s = Source(voice);
        if (!s || !clip) return;
        const ALuint buffer = BufferFor(clip);
        // OpenAL does not let the buffer of a playing or paused source be changed, so the stop has
        // to come first.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        // With no buffer the voice has been detached from its former clip and stays quiet.
        if (!buffer) return;
        if (offsetSeconds > 0.0f) alSourcef(s, AL_SEC_OFFSET, offsetSeconds);
        alSourcePlay(s);
    }

    void Stop(int voice) override {
        if (ALuint s = Source(voice)) {
            alSourceStop(s);
            alSourcei(s, AL_BUFFER, 0); // lets the buffer of a clip nobody holds be freed
        }
    }
    void Pause(int voice) override {
        if (ALuint s = Source(voice)) alSourcePause(s);
    }
    void Resume(int voice) override {
        // On a paused source this continues from the held position; on one that is already playing
        // it would restart.
        if (ALuint s = Source(voice)) alSourcePlay(s);
    }
    void SetParams(int voice, float gain, float pitch, bool loop) override {
        ALuint s = Source(voice);
        if (!s) return;
        alSourcef(s, AL_GAIN, gain);
        alSourcef(s, AL_PITCH, pitch);
        alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    void Seek(int voice, float seconds) override {
        if (ALuint s = Source(voice)) alSourcef(s, AL_SEC_OFFSET, seconds);
    }
    void SetMasterGain(float gain) override { alListenerf(AL_GAIN, gain); }

    void Update() override {
        // Buffers of clips that no source holds any more; a buffer still attached stays for later.
        for (auto it = _buffers.begin(); it != _buffers.end();) {
            if (it->second.clip.expired()) {
                alGetError();
                alDeleteBuffers(1, &it->second.name);
                // Deletion fails while a voice still has the buffer attached. The entry then stays
                // and is tried again at the next Update.
                if (alGetError() == AL_NO_ERROR) {
                    it = _buffers.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }

  private:
    struct Buffer {
        // Weak, so that the cache does not keep a clip alive; its expiry is the signal Update
        // waits for.
        std::weak_ptr<const AudioClip> clip;
        ALuint name = 0;
    };

    ALuint Source(int voice) const {
        // Maps an unknown voice, including -1, to 0, which the callers treat as nothing to do.
        return voice >= 0 && voice < static_cast<int>(_sources.size()) ? _sources[voice] : 0u;
    }

    ALuint BufferFor(const AudioClipRef& clip) {
        if (auto it = _buffers.find(clip->id()); it != _buffers.end()) return it->second.name;
        // For a lazy clip of known length this size comes before the samples exist; data() then
        // makes them, cut or padded to the same count.
        std::vector<ALshort> pcm(clip->samples());
        const auto& data = clip->data();
        // Scaling by 32767 keeps both ends in range: 1 becomes 32767 and -1 becomes -32767, where
        // 32768 would overflow at the top.
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<ALshort>(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)),
                     clip->frequency());
        if (alGetError() != AL_NO_ERROR) {
            Log::Error("Audio: OpenAL refused the buffer of clip '" + clip->name() + "'");
            // A buffer may have been made before its data was refused, so it is deleted here.
            // Nothing is cached, and a later Start tries again.
            if (buffer) alDeleteBuffers(1, &buffer);
            return 0;
        }
        _buffers[clip->id()] = Buffer{clip, buffer};
        return buffer;
    }

    // Device and context are owned from construction on and released by the destructor.
    ALCdevice* _device;
    ALCcontext* _context;
    std::vector<ALuint> _sources; // by voice; 0 = free slot
    std::unordered_map<std::uint64_t, Buffer> _buffers;
    bool _warnedVoices = false;
};

} // namespace

std::unique_ptr<AudioBackend> OpenOpenAlBackend(std::string* description, std::string* failure) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (failure) *failure = "no output device opens";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Each failure undoes what was opened so far, the context before its device.
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (failure) *failure = "the device opened but no context could be made current";
        return nullptr;
    }
    if (description) {
        const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        *description = name ? name : "default device";
    }
    return std::make_unique<OpenAlBackend>(device, context);
}

} // namespace engine
