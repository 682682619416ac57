// The process-wide sound cache and the sound manager's effects and music on the services object.
#include "content/audio/SoundBank.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "game/fx/Sfx.h"
#include "game/fx/SoundManager.h"

#include <array>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

using namespace engine;

namespace content {

const char* SfxName(SfxType type) {
    static const char* const kNames[kSfxTypeCount] = {"BowShoot",
                                                      "BowLoad",
                                                      "ArrowHitGround",
                                                      "ArrowHitEnemy",
                                                      "FireArrowShoot",
                                                      "FireArrowGround",
                                                      "InGameCoinDrop",
                                                      "WeaponSwitch",
                                                      "Punch",
                                                      "EnemyHardLanding",
                                                      "PunchFire",
                                                      "Woosh",
                                                      "BaloonPop",
                                                      "GetHit",
                                                      "EnemySoftLanding",
                                                      "RelaeaseBaloon",
                                                      "BtnDown",
                                                      "BtnClick",
                                                      "Gong",
                                                      "GameWin",
                                                      "Star",
                                                      "Counting",
                                                      "ChestOpened",
                                                      "ChestOpenedA",
                                                      "ChestOpenedB",
                                                      "Purchase",
                                                      "ExplosionIce",
                                                      "ExplosionDynamite",
                                                      "Throw",
                                                      "Swipe",
                                                      "Error",
                                                      "UiSmash",
                                                      "Explosion",
                                                      "Collect",
                                                      "Confetti"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < kSfxTypeCount ? kNames[i] : "Unknown";
}

namespace {

constexpr int kSampleRate = 44100;

// How many alternatives each effect has (the synthesis makes exactly these; a test holds both to it).
int VariantCount(SfxType type) {
    switch (type) {
    case SfxType::ArrowHitGround:
    case SfxType::ArrowHitEnemy:
    case SfxType::Punch:
        return 3;
    case SfxType::BowShoot:
    case SfxType::InGameCoinDrop:
    case SfxType::Woosh:
        return 2;
    default:
        return 1;
    }
}

} // namespace

namespace audio {
// Every alternative of an effect is as long as the others. Declared here so that a run which
// never hears a sound never makes it just to learn how long it plays; the clips are held to
// these lengths (a test compares them with what the synthesis makes).
std::size_t SfxSamples(SfxType type) {
    static constexpr std::size_t kSamples[kSfxTypeCount] = {
        22050,  // BowShoot
        14112,  // BowLoad
        13450,  // ArrowHitGround
        7056,   // ArrowHitEnemy
        28665,  // FireArrowShoot
        37485,  // FireArrowGround
        24255,  // InGameCoinDrop
        8820,   // WeaponSwitch
        9702,   // Punch
        24255,  // EnemyHardLanding
        22932,  // PunchFire
        15876,  // Woosh
        6350,   // BaloonPop
        24255,  // GetHit
        9702,   // EnemySoftLanding
        17640,  // RelaeaseBaloon
        2646,   // BtnDown
        3087,   // BtnClick
        141120, // Gong
        83790,  // GameWin
        35280,  // Star
        178605, // Counting
        54684,  // ChestOpened
        48510,  // ChestOpenedA
        56095,  // ChestOpenedB
        39690,  // Purchase
        48510,  // ExplosionIce
        83790,  // ExplosionDynamite
        14994,  // Throw
        11466,  // Swipe
        13230,  // Error
        17640,  // UiSmash
        61740,  // Explosion
        17640,  // Collect
        39690,  // Confetti
    };
    const int i = static_cast<int>(type);
    return i >= 0 && i < kSfxTypeCount ? kSamples[i] : 0;
}
} // namespace audio

namespace {

// One effect's alternatives are made together (they share their recipe); each lazy clip takes its
// samples from here, and the group is let go once every alternative has taken its own.
std::vector<float> TakeVariant(SfxType type, int variant) {
    struct Group {
        std::mutex lock;
        std::vector<AudioClipRef> made;
        int taken = 0;
        bool synthesised = false;
    };
    static std::array<Group, kSfxTypeCount> groups;
    Group& g = groups[static_cast<std::size_t>(type)];
    std::lock_guard<std::mutex> hold(g.lock);
    if (!g.synthesised) {
        g.made = audio::IsBattleSfx(type) ? audio::SynthesizeBattleSfx(type) : audio::SynthesizeUiSfx(type);
        g.synthesised = true;
        if (static_cast<int>(g.made.size()) != VariantCount(type))
            Log::Error(Log::Format("Sounds: {0} has {1} alternatives, expected {2}", SfxName(type),
                                   static_cast<int>(g.made.size()), VariantCount(type)));
    }
    std::vector<float> samples;
    if (variant < static_cast<int>(g.made.size()) && g.made[static_cast<std::size_t>(variant)])
        samples = g.made[static_cast<std::size_t>(variant)]->data();
    if (++g.taken >= VariantCount(type)) g.made.clear();
    return samples;
}

} // namespace

const SoundBank& Sounds() {
    // Only the recipes are set up here: a clip is synthesised when it is first played or read
    // (PrepareSounds makes them all ahead on a worker where there are threads).
    static const SoundBank bank = [] {
        SoundBank b;
        b.sfx.resize(kSfxTypeCount);
        for (int i = 0; i < kSfxTypeCount; ++i) {
            const auto type = static_cast<SfxType>(i);
            for (int v = 0; v < VariantCount(type); ++v)
                b.sfx[static_cast<std::size_t>(i)].push_back(
                    AudioClip::CreateLazy(std::string(SfxName(type)) + "_" + std::to_string(v), kSampleRate,
                                          [type, v] { return TakeVariant(type, v); }, audio::SfxSamples(type)));
        }
        b.menuMusic = AudioClip::CreateLazy(
            "Music_Menu", kSampleRate, [] { return audio::SynthesizeMenuMusic()->data(); },
            audio::MenuMusicSamples());
        b.battleMusic = AudioClip::CreateLazy(
            "Music_Battle", kSampleRate, [] { return audio::SynthesizeBattleMusic()->data(); },
            audio::BattleMusicSamples());
        return b;
    }();
    return bank;
}

std::vector<AudioClipRef> SoundBank::AllClips() const {
    std::vector<AudioClipRef> all;
    // The music first: the longest to make, and the first wanted after start-up.
    all.push_back(menuMusic);
    all.push_back(battleMusic);
    for (const auto& group : sfx)
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

namespace {
// The worker that makes every clip ahead of its first use; joined at exit.
struct Preparer {
    std::thread worker;
    ~Preparer() {
        if (worker.joinable()) worker.join();
    }
};
} // namespace

void PrepareSounds() {
    const SoundBank& bank = Sounds();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)bank; // no threads: each clip is made when first played
#else
    static Preparer preparer;
    if (preparer.worker.joinable()) return;
    try {
        preparer.worker = std::thread([clips = bank.AllClips()] {
            const auto start = std::chrono::steady_clock::now();
            for (const AudioClipRef& clip : clips)
                clip->Make();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            Log::Info(Log::Format("Sounds: synthesised in {0} ms", static_cast<int>(ms)));
        });
    } catch (const std::system_error& e) {
        Log::Warning(std::string("Sounds: no worker thread (") + e.what() +
                     "), each sound is made when first played");
    }
#endif
}

namespace {

// The whole mix's trim: the clips are saturated gently (more body at the same peak), so the mix is
// louder than a plain one while the pile-up of a kill over the loudest music still peaks under
// -1 dBFS; the sound bank test measures both.
constexpr float kMixGain = 0.85f;

struct SfxTuning {
    Vector2 volume{0.8f, 0.8f};
    Vector2 pitch{1.0f, 1.0f};
    float cooldown = 0.0f;
};

// How each effect is played: loudness, pitch spread (repeats never sound identical) and the
// cooldown that keeps a burst of the same hit from piling up. The loudness places each effect a few
// decibels over the music it plays with (5 to 8 for the steady feedback of shots and hits, 10 to 13
// for the big moments), and keeps the pile-up of a kill under full scale; the sound bank test
// measures both.
SfxTuning Tuning(SfxType type) {
    switch (type) {
    case SfxType::BowShoot:
        return {{0.37f, 0.48f}, {0.94f, 1.06f}, 0.05f};
    case SfxType::BowLoad:
        return {{0.7f, 0.8f}, {0.97f, 1.03f}, 0.0f};
    case SfxType::ArrowHitGround:
        return {{0.24f, 0.31f}, {0.9f, 1.1f}, 0.03f};
    case SfxType::ArrowHitEnemy:
        return {{0.21f, 0.25f}, {0.92f, 1.08f}, 0.03f};
    case SfxType::FireArrowShoot:
        return {{0.4f, 0.46f}, {0.95f, 1.05f}, 0.0f};
    case SfxType::FireArrowGround:
        return {{0.28f, 0.33f}, {0.95f, 1.05f}, 0.05f};
    case SfxType::InGameCoinDrop:
        return {{0.32f, 0.37f}, {0.95f, 1.1f}, 0.05f};
    case SfxType::WeaponSwitch:
        return {{0.8f, 0.8f}, {1.0f, 1.0f}, 0.0f};
    case SfxType::Punch:
        return {{0.18f, 0.22f}, {0.9f, 1.1f}, 0.03f};
    case SfxType::EnemyHardLanding:
        return {{0.23f, 0.26f}, {0.9f, 1.05f}, 0.05f};
    case SfxType::PunchFire:
        return {{0.21f, 0.25f}, {0.9f, 1.1f}, 0.03f};
    case SfxType::Woosh:
        return {{0.26f, 0.33f}, {0.9f, 1.1f}, 0.0f};
    case SfxType::BaloonPop:
        return {{0.64f, 0.73f}, {0.9f, 1.1f}, 0.03f};
    case SfxType::GetHit:
        return {{0.23f, 0.26f}, {0.92f, 1.05f}, 0.08f};
    case SfxType::EnemySoftLanding:
        return {{0.25f, 0.31f}, {0.95f, 1.05f}, 0.05f};
    case SfxType::RelaeaseBaloon:
        return {{0.51f, 0.61f}, {0.95f, 1.05f}, 0.0f};
    case SfxType::BtnDown:
        return {{0.52f, 0.52f}, {1.0f, 1.0f}, 0.0f};
    case SfxType::BtnClick:
        return {{0.62f, 0.62f}, {1.0f, 1.0f}, 0.0f};
    case SfxType::Gong:
        return {{0.45f, 0.45f}, {1.0f, 1.0f}, 0.0f};
    case SfxType::GameWin:
        return {{0.57f, 0.57f}, {1.0f, 1.0f}, 0.0f};
    case SfxType::Star:
        return {{0.36f, 0.36f}, {1.0f, 1.0f}, 0.0f};
    case SfxType::Counting:
        return {{0.83f, 0.83f}, {1.0f, 1.0f}, 0.0f};
    case SfxType::ChestOpened:
        return {{0.32f, 0.32f}, {1.0f, 1.0f}, 0.0f};
    case SfxType::ChestOpenedA:
        return {{0.4f, 0.4f}, {1.0f, 1.0f}, 0.0f};
    case SfxType::ChestOpenedB:
        return {{0.41f, 0.41f}, {1.0f, 1.0f}, 0.0f};
    case SfxType::Purchase:
        return {{0.37f, 0.37f}, {1.0f, 1.0f}, 0.0f};
    case SfxType::ExplosionIce:
        return {{0.57f, 0.6f}, {0.97f, 1.03f}, 0.0f};
    case SfxType::ExplosionDynamite:
        return {{0.36f, 0.38f}, {0.97f, 1.03f}, 0.0f};
    case SfxType::Throw:
        return {{0.36f, 0.36f}, {0.95f, 1.05f}, 0.0f};
    case SfxType::Swipe:
        return {{0.58f, 0.58f}, {0.95f, 1.05f}, 0.0f};
    case SfxType::Error:
        return {{0.3f, 0.3f}, {1.0f, 1.0f}, 0.15f};
    case SfxType::UiSmash:
        return {{0.28f, 0.28f}, {1.0f, 1.0f}, 0.0f};
    case SfxType::Explosion:
        return {{0.35f, 0.37f}, {0.97f, 1.03f}, 0.0f};
    case SfxType::Collect:
        return {{0.42f, 0.42f}, {1.0f, 1.05f}, 0.0f};
    case SfxType::Confetti:
        return {{0.66f, 0.66f}, {1.0f, 1.0f}, 0.0f};
    }
    return {};
}

AudioSource* MusicSource(GameObject* parent, const char* name, const AudioClipRef& clip) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetLoop(true);
    source->SetVolume(0.0f);
    return source;
}

} // namespace

void BuildSound(GameObject* services) {
    auto* sound = services->GetComponent<SoundManager>();
    if (!sound) sound = services->AddComponent<SoundManager>();
    const SoundBank& bank = Sounds();
    sound->menu = MusicSource(services, "Music_Menu", bank.menuMusic);
    // The two beds sit at the same loudness, low enough for every effect to read over them.
    sound->menuVolume = 0.21f * kMixGain;
    sound->game = MusicSource(services, "Music_Game", bank.battleMusic);
    sound->gameVolume = 0.25f * kMixGain;
    GameObject* effects = GameObject::Create("Sfx", services->transform());
    sound->singleSfxData.clear();
    for (int i = 0; i < kSfxTypeCount; ++i) {
        const auto type = static_cast<SfxType>(i);
        GameObject* go = GameObject::Create(std::string("Sfx_") + SfxName(type), effects->transform());
        auto* sfx = go->AddComponent<Sfx>();
        sfx->Type = type;
        sfx->source = go->AddComponent<AudioSource>();
        sfx->clips = bank.Clips(type);
        const SfxTuning tuning = Tuning(type);
        sfx->rVolume = tuning.volume * kMixGain;
        sfx->rPitch = tuning.pitch;
        sfx->cooldown = tuning.cooldown;
        sound->singleSfxData.emplace_back(sfx);
    }
}

} // namespace content
