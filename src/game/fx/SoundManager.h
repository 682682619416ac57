// Plays sound effects by identifier, cross-fades the menu and battle music on the game's flow and
// keeps the one audio switch of the game (stored under "MUSIC", mutes music and effects alike).
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/time/Routine.h"
#include "engine/util/Event.h"
#include "game/core/GameEventType.h"
#include "game/core/Singleton.h"
#include "game/fx/Sfx.h"
#include "game/fx/SfxType.h"

#include <vector>

class SoundManager : public Veltrano::Singleton<SoundManager> {
  public:
    static constexpr const char* MUSIC_KEY = "MUSIC";
    // Seconds of a music fade.
    static constexpr float FADE_SECONDS = 1.3f;

    engine::Ref<engine::AudioSource> menu;
    float menuVolume = 1.0f;
    engine::Ref<engine::AudioSource> game;
    float gameVolume = 1.0f;
    // One entry per effect type.
    std::vector<engine::Ref<Sfx>> singleSfxData;
    // 1 = audio on, 0 = off (the settings and in-game panels label their buttons with it).
    int masterVolume = 1;

    // Reads the switch, applies it to the master output and listens to the game event bus.
    void Awake() override;
    void OnDestroy() override;

    // Plays now (delay <= 0) or after `delay` seconds.
    void PlaySingleSfx(SfxType type, float delay = 0.0f);
    // Silences the effect and cancels its pending delayed play.
    void StopSingleSfx(SfxType type);
    // Toggles the master switch, stores it and returns the new value.
    int SwitchAudioOnOff();
    void GameManagerOnonGameEvent(GameEventType ev);
    // Fades the music to `target` over FADE_SECONDS of real time; a new fade of the same track
    // takes over from one still running.
    void SetMenuVolume(float target);
    void SetGameVolume(float target);

    // Every request, in order (tests read what the game asked to hear).
    const std::vector<SfxType>& played() const { return _played; }

    // Plays through the instance when there is one; silent otherwise.
    static void Play(SfxType type, float delay = 0.0f) {
        if (SoundManager* sm = Find()) sm->PlaySingleSfx(type, delay);
    }
    static void Stop(SfxType type) {
        if (SoundManager* sm = Find()) sm->StopSingleSfx(type);
    }
    static SoundManager* Find() {
        return InstanceIfAlive() ? InstanceIfAlive() : engine::FindObjectOfType<SoundManager>();
    }

  private:
    Sfx* FindSfx(SfxType type);
    engine::Routine Fade(engine::Ref<engine::AudioSource> source, float target);

    std::vector<SfxType> _played;
    engine::Subscription _gameEvents;
};
