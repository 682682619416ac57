// Sound effects by identifier, the master switch and the music cross-fades.
#include "game/fx/SoundManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/GameData.h"
#include "game/core/GameManager.h"

#include <algorithm>

using namespace engine;

void SoundManager::Awake() {
    const int stored = SettingsStore::Main().GetInt(MUSIC_KEY, 1);
    masterVolume = stored;
    if (stored != 0 && stored != 1) {
        // Left as stored: the next switch writes a clean value.
        Log::Error(
            Log::Format("SoundManager: \"{0}\" holds {1}, not 0 or 1; audio stays on", MUSIC_KEY, stored));
        // The value doubles as the listener's volume, so it must be 0 or 1: a stored 5 would
        // otherwise be passed on as volume 5.
        masterVolume = 1;
    }
    AudioListener::SetVolume(static_cast<float>(masterVolume));
    _gameEvents =
        GameManager::onGameEvent.Subscribe([this](GameEventType ev) { GameManagerOnonGameEvent(ev); });
}

// The event handler captures this, so it must not outlive the manager.
void SoundManager::OnDestroy() { _gameEvents.Reset(); }

// Walks the full list to catch duplicates: a type listed twice yields null and an error instead of
// an arbitrary pick. Unset entries are passed over.
Sfx* SoundManager::FindSfx(SfxType type) {
    Sfx* found = nullptr;
    int matches = 0;
    for (const Ref<Sfx>& entry : singleSfxData) {
        if (!entry || entry->Type != type) continue;
        found = entry.get();
        ++matches;
    }
    if (matches == 0) {
        Log::Error("SFX not found");
        return nullptr;
    }
    if (matches > 1) {
        Log::Error(Log::Format("SFX {0} is listed {1} times", static_cast<int>(type), matches));
        return nullptr;
    }
    return found;
}

void SoundManager::PlaySingleSfx(SfxType type, float delay) {
    // Recorded before the lookup, so requests for types without an entry are included. The record
    // stops growing at 4096.
    if (_played.size() < 4096) _played.push_back(type);
    Sfx* sfx = FindSfx(type);
    if (!sfx) return;
    if (delay > 0.0f)
        sfx->Play(delay);
    else
        sfx->Play();
}

void SoundManager::StopSingleSfx(SfxType type) {
    if (Sfx* sfx = FindSfx(type)) sfx->Stop();
}

int SoundManager::SwitchAudioOnOff() {
    masterVolume = masterVolume == 1 ? 0 : 1;
    AudioListener::SetVolume(static_cast<float>(masterVolume));
    SettingsStore::Main().SetInt(MUSIC_KEY, masterVolume);
    return masterVolume;
}

void SoundManager::GameManagerOnonGameEvent(GameEventType ev) {
    switch (ev) {
    case GameEventType::OnGameInitialized: {
        if (menu) menu->SetVolume(0.0f);
        if (game) game->SetVolume(0.0f);
        const BackendCore::User* user = BackendCore::GameData::User();
        // The menu track starts here only for a user whose lastUnlockedLevel is above 0; otherwise
        // both tracks stay at zero until a later event raises one.
        if (user && user->lastUnlockedLevel > 0) SetMenuVolume(menuVolume);
        break;
    }
    case GameEventType::OnGamePrepared:
        // Each track fades under its own coroutine name, so the menu can sink while the battle
        // music rises.
        SetMenuVolume(0.0f);
        SetGameVolume(gameVolume);
        break;
    case GameEventType::OnGameWin:
        PlaySingleSfx(SfxType::Explosion, 0.0f);
        break;
    case GameEventType::OnGameCancel:
        SetMenuVolume(menuVolume);
        SetGameVolume(0.0f);
        break;
    // These events leave the audio alone; listing them keeps them out of the error branch.
    case GameEventType::OnPrepareNewGame:
    case GameEventType::OnGameFail:
    case GameEventType::OnPause:
    case GameEventType::OnResume:
    case GameEventType::OnGameStart:
        break;
    default:
        Log::Error(Log::Format("SoundManager: game event {0} is out of range (ev)", static_cast<int>(ev)));
        break;
    }
}

void SoundManager::SetMenuVolume(float target) {
    // Two fades writing one track would end with the older one's stop silencing the newer one.
    StopCoroutine("SetMenuVolume");
    if (menu) StartCoroutine("SetMenuVolume", Fade(menu, target));
}

void SoundManager::SetGameVolume(float target) {
    StopCoroutine("SetGameVolume");
    if (game) StartCoroutine("SetGameVolume", Fade(game, target));
}

// Holds its own reference because the coroutine outlives the call that started it, and checks it
// again after each wait, since the source may be destroyed between frames.
Routine SoundManager::Fade(Ref<AudioSource> source, float target) {
    if (!source) co_return;
    // A track that was faded to zero has been stopped, so it must be started again before its
    // volume rises.
    if (target > 0.0f) source->Play();
    const float start = source->volume();
    float elapsed = 0.0f;
    while (elapsed < FADE_SECONDS) {
        if (!source) co_return;
        // Starting from the current volume avoids a jump when a fade is interrupted: from 0.2 to
        // 0.8, the halfway point gives 0.2 + 0.5 * 0.6 = 0.5.
        source->SetVolume(start + std::clamp(elapsed / FADE_SECONDS, 0.0f, 1.0f) * (target - start));
        // Game time: a fade caught by the pause holds its level and goes on when play resumes
        // (leaving the battle from the pause restores the time scale first).
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }
    if (!source) co_return;
    // The last step in the loop falls short of the target, so the exact value is set here.
    source->SetVolume(target);
    if (target <= 0.0f) source->Stop();
}
