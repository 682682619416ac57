// A headless engine with the silent audio back end and a sound manager built from small test clips.
#pragma once

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/util/Random.h"
#include "game/backend/GameData.h"
#include "game/core/GameManager.h"
#include "game/fx/Sfx.h"
#include "game/fx/SoundManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fx_test {

using namespace engine;

// One effect entry for Build. A bare {type} means no cooldown and a single clip.
struct SfxSpec {
    SfxType type;
    float cooldown = 0.0f;
    int clips = 1;
};

class SoundTest : public ::testing::Test {
  protected:
    // Clears what an earlier test may have left behind: captured log lines (tests count them),
    // listener state and the stored music setting. The fixed seed makes the random clip, volume
    // and pitch picks repeat from run to run.
    SoundTest() {
        engine.AddSystem<AudioSystem>(false);
        Log::ClearCaptured();
        Random::InitState(7);
        AudioListener::Reset();
        SettingsStore::Main().DeleteKey(SoundManager::MUSIC_KEY);
    }
    // This body runs before the engine member is destroyed, so the singletons and statics are
    // reset while the engine still exists.
    ~SoundTest() override {
        SoundManager::ResetInstance();
        GameManager::ResetStatics();
        BackendCore::GameData::ResetForTests();
        AudioListener::Reset();
        SettingsStore::Main().DeleteKey(SoundManager::MUSIC_KEY);
    }

    // A clip of quiet constant samples (the silent back end only needs its length).
    static AudioClipRef Clip(const std::string& name, float seconds) {
        // The length follows from the sample count: 2 s gives 88200 samples at 44100 Hz.
        return AudioClip::Create(name, std::vector<float>(static_cast<std::size_t>(seconds * 44100.0f), 0.1f),
                                 44100);
    }

    // The manager with one entry per effect description, music tracks of 5 s, awake once built.
    SoundManager* Build(const std::vector<SfxSpec>& specs) {
        // The batch lasts until the function returns, so the manager wakes with its music, volumes
        // and effect list already filled in.
        Engine::Batch batch(engine);
        GameObject* root = GameObject::Create("Services");
        manager = root->AddComponent<SoundManager>();
        auto music = [&](const char* name) {
            auto* source = GameObject::Create(name, root->transform())->AddComponent<AudioSource>();
            source->SetClip(Clip(name, 5.0f));
            source->SetLoop(true);
            return source;
        };
        manager->menu = music("Menu");
        manager->menuVolume = 0.6f;
        manager->game = music("Game");
        manager->gameVolume = 0.5f;
        for (const SfxSpec& spec : specs) {
            GameObject* go = GameObject::Create("Sfx", root->transform());
            auto* sfx = go->AddComponent<Sfx>();
            sfx->Type = spec.type;
            sfx->source = go->AddComponent<AudioSource>();
            for (int i = 0; i < spec.clips; ++i)
                sfx->clips.push_back(Clip("clip" + std::to_string(i), 2.0f));
            sfx->cooldown = spec.cooldown;
            // A type given twice in the specs becomes two entries here, which the duplicate test
            // relies on.
            manager->singleSfxData.emplace_back(sfx);
        }
        return manager;
    }

    // Returns the first entry of the type, or null if there is none. Source dereferences the
    // result unchecked, so ask it only for types passed to Build.
    Sfx* Entry(SfxType type) const {
        for (const auto& s : manager->singleSfxData)
            if (s && s->Type == type) return s.get();
        return nullptr;
    }
    AudioSource* Source(SfxType type) const { return Entry(type)->source.get(); }

    // Advances in fixed frames of 1/60 s, so 0.1 s is about six frames. Timing checks need a
    // tolerance of at least a frame or so.
    void Seconds(float s) { engine.RunSeconds(s, 1.0f / 60.0f); }

    Engine engine;
    // Points at the manager of the latest Build. It is null before the first one and must not be
    // used once that object has been destroyed.
    SoundManager* manager = nullptr;
};

} // namespace fx_test
