// The synthesised sounds: every effect has clips of a sensible length and level, no two sound the
// same, the music loops are long, seamless and not too loud; and the start scene's services get
// a sound manager that knows every effect.
#include "SoundFixture.h"

#include "content/audio/SoundBank.h"
#include "content/fx/SoundAndEffects.h"
#include "engine/anim/AnimationSystem.h"
#include "game/fx/FxManager.h"
#include "game/fx/Sfx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace fx_test {

namespace {
float Peak(const AudioClip& c) {
    float p = 0.0f;
    for (float s : c.data())
        p = std::max(p, std::fabs(s));
    return p;
}
float Rms(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, to - from))));
}
// Coarse loudness contour: RMS of 20 ms windows, so two clips can be told apart by shape.
std::vector<float> Contour(const AudioClip& c) {
    std::vector<float> out;
    const std::size_t w = 882;
    for (std::size_t i = 0; i + w <= c.data().size(); i += w)
        out.push_back(Rms(c.data(), i, i + w));
    return out;
}
} // namespace

TEST(SoundBankTest, EveryEffectHasCleanDistinctClips) {
    const content::SoundBank& bank = content::Sounds();
    ASSERT_EQ(bank.sfx.size(), static_cast<std::size_t>(content::kSfxTypeCount));
    std::vector<const AudioClip*> all;
    for (int i = 0; i < content::kSfxTypeCount; ++i) {
        const auto type = static_cast<SfxType>(i);
        SCOPED_TRACE(content::SfxName(type));
        ASSERT_FALSE(bank.Clips(type).empty());
        for (const AudioClipRef& clip : bank.Clips(type)) {
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->frequency(), 44100);
            EXPECT_GE(clip->length(), 0.04f);
            EXPECT_LE(clip->length(), 4.5f);
            const float peak = Peak(*clip);
            EXPECT_GT(peak, 0.45f) << "audible";
            EXPECT_LE(peak, 0.98f) << "never clipped";
            EXPECT_TRUE(std::all_of(clip->data().begin(), clip->data().end(),
                                    [](float s) { return std::isfinite(s); }));
            const auto& d = clip->data();
            EXPECT_LT(std::fabs(d.back()), 0.01f) << "ends without a click";
            all.push_back(clip.get());
        }
    }
    // Distinct: different lengths, or loudness contours that differ somewhere by a clear margin.
    for (std::size_t a = 0; a < all.size(); ++a) {
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            if (all[a]->samples() != all[b]->samples()) continue;
            const std::vector<float> ca = Contour(*all[a]), cb = Contour(*all[b]);
            float diff = 0.0f;
            for (std::size_t k = 0; k < ca.size(); ++k)
                diff = std::max(diff, std::fabs(ca[k] - cb[k]));
            bool sameData = all[a]->data() == all[b]->data();
            EXPECT_FALSE(sameData) << all[a]->name() << " and " << all[b]->name() << " are the same sound";
            EXPECT_GT(diff, 0.005f) << all[a]->name() << " and " << all[b]->name();
        }
    }
}

// A clip begins from silence (no step at its first samples, heard as a click) and swings evenly
// about zero (an offset is a thump at start and end, and wastes headroom).
TEST(SoundBankTest, EveryClipStartsFromSilenceAndCarriesNoOffset) {
    const content::SoundBank& bank = content::Sounds();
    for (int i = 0; i < content::kSfxTypeCount; ++i) {
        const auto type = static_cast<SfxType>(i);
        for (const AudioClipRef& clip : bank.Clips(type)) {
            SCOPED_TRACE(clip->name());
            const auto& d = clip->data();
            ASSERT_GT(d.size(), 441u);
            EXPECT_LT(std::fabs(d.front()), 0.01f) << "first sample";
            // The first quarter of a millisecond rises from zero instead of starting at full swing.
            float onset = 0.0f;
            for (std::size_t k = 0; k < 10; ++k)
                onset = std::max(onset, std::fabs(d[k]));
            EXPECT_LT(onset, 0.1f) << "onset step";
            double sum = 0.0;
            for (float x : d)
                sum += x;
            EXPECT_LT(std::fabs(sum / static_cast<double>(d.size())), 0.01) << "DC offset";
        }
    }
}

namespace {
// Loudness as the ear takes a short sound: the loudest 50 ms stretch (RMS).
float ShortTermLevel(const AudioClip& c) {
    const auto& x = c.data();
    const std::size_t w = 2205, hop = 441;
    float best = Rms(x, 0, std::min(w, x.size()));
    for (std::size_t i = 0; i + w <= x.size(); i += hop)
        best = std::max(best, Rms(x, i, i + w));
    return best;
}
float Db(float ratio) { return 20.0f * std::log10(std::max(ratio, 1e-9f)); }
} // namespace

class LevelsTest : public SoundTest {};

// Every effect is heard over the music it plays with, none blasts out of it, and the pile-up of a
// kill (hit, punch, coins, the next shot) over the loudest moment of the battle music stays below
// full scale. The levels are those of the mix: clip times the effect's or music's volume.
TEST_F(LevelsTest, EffectsReadOverTheMusicAndTheLoudestMomentKeepsHeadroom) {
    GameObject* services = nullptr;
    {
        Engine::Batch batch(engine);
        services = GameObject::Create("Services");
        content::BuildSound(services);
    }
    auto* sound = services->GetComponent<SoundManager>();
    ASSERT_NE(sound, nullptr);
    const content::SoundBank& bank = content::Sounds();
    const float battleMusic =
        Rms(bank.battleMusic->data(), 0, bank.battleMusic->data().size()) * sound->gameVolume;
    const float menuMusic = Rms(bank.menuMusic->data(), 0, bank.menuMusic->data().size()) * sound->menuVolume;
    const float music = std::max(battleMusic, menuMusic);
    std::string report =
        "music " + std::to_string(Db(battleMusic)) + " / " + std::to_string(Db(menuMusic)) + " dBFS RMS\n";
    // Loud enough for a phone's small speaker: both beds at -25.5 dBFS RMS or more.
    EXPECT_GE(Db(std::min(battleMusic, menuMusic)), -25.5f);
    auto entry = [&](SfxType type) -> const Sfx* {
        for (const Ref<Sfx>& s : sound->singleSfxData)
            if (s && s->Type == type) return s.get();
        return nullptr;
    };
    for (int i = 0; i < content::kSfxTypeCount; ++i) {
        const auto type = static_cast<SfxType>(i);
        const Sfx* sfx = entry(type);
        ASSERT_NE(sfx, nullptr) << content::SfxName(type);
        const float volume = 0.5f * (sfx->rVolume.x + sfx->rVolume.y);
        for (const AudioClipRef& clip : sfx->clips) {
            const float over = Db(ShortTermLevel(*clip) * volume / music);
            report += clip->name() + " " + std::to_string(over) + " dB over the music\n";
            EXPECT_GE(over, 3.0f) << clip->name() << " is lost under the music";
            EXPECT_LE(over, 18.0f) << clip->name() << " blasts out of the mix";
        }
    }
    // A kill: the arrow's hit, the punch and the coins at once, the next shot's twang and swish
    // a moment later, all at their loudest volume, on the battle music's loudest sample.
    struct Part {
        SfxType type;
        float at;
    };
    const Part kill[] = {{SfxType::ArrowHitEnemy, 0.0f},
                         {SfxType::Punch, 0.0f},
                         {SfxType::InGameCoinDrop, 0.0f},
                         {SfxType::BowShoot, 0.05f},
                         {SfxType::Woosh, 0.15f}};
    std::vector<float> mix(44100, 0.0f);
    for (const Part& part : kill) {
        const Sfx* sfx = entry(part.type);
        const auto& d = sfx->clips.front()->data();
        const auto from = static_cast<std::size_t>(part.at * 44100.0f);
        for (std::size_t k = 0; k < d.size() && from + k < mix.size(); ++k)
            mix[from + k] += d[k] * sfx->rVolume.y;
    }
    float peak = 0.0f;
    for (float x : mix)
        peak = std::max(peak, std::fabs(x));
    const float total = peak + Peak(*bank.battleMusic) * sound->gameVolume;
    report += "kill over the music peaks at " + std::to_string(total) + "\n";
    EXPECT_LE(Db(total), -1.0f) << "headroom at a kill";
    std::printf("%s", report.c_str());
    SoundManager::ResetInstance();
}

TEST(SoundBankTest, MusicLoopsAreLongSeamlessAndLeaveHeadroom) {
    const content::SoundBank& bank = content::Sounds();
    for (const AudioClipRef& music : {bank.menuMusic, bank.battleMusic}) {
        ASSERT_TRUE(music);
        SCOPED_TRACE(music->name());
        EXPECT_GE(music->length(), 16.0f);
        EXPECT_LE(music->length(), 30.0f);
        EXPECT_LE(Peak(*music), 0.81f);
        const auto& x = music->data();
        // The wrap from the last sample to the first is no bigger a step than the music takes anyway.
        float largestStep = 0.0f;
        for (std::size_t i = 1; i < x.size(); ++i)
            largestStep = std::max(largestStep, std::fabs(x[i] - x[i - 1]));
        EXPECT_LE(std::fabs(x.front() - x.back()), 0.5f * largestStep);
        // Sound all the way through: no silent stretch at the end or the start.
        const std::size_t second = 44100;
        EXPECT_GT(Rms(x, 0, second), 0.02f);
        EXPECT_GT(Rms(x, x.size() - second, x.size()), 0.02f);
    }
    EXPECT_NE(bank.menuMusic->length(), bank.battleMusic->length());
}

TEST(SoundBankTest, SynthesisRunsOncePerProcess) {
    const content::SoundBank* first = &content::Sounds();
    EXPECT_EQ(first, &content::Sounds());
    EXPECT_EQ(first->menuMusic, content::Sounds().menuMusic) << "clips are shared, not rebuilt";
}

TEST(SoundBankTest, LazyClipsMatchWhatTheSynthesisMakes) {
    // The bank names and counts every clip, and knows every length, before making any.
    const content::SoundBank& bank = content::Sounds();
    for (int i = 0; i < content::kSfxTypeCount; ++i) {
        const auto type = static_cast<SfxType>(i);
        const std::vector<AudioClipRef> made = content::audio::IsBattleSfx(type)
                                                   ? content::audio::SynthesizeBattleSfx(type)
                                                   : content::audio::SynthesizeUiSfx(type);
        const auto& lazy = bank.Clips(type);
        ASSERT_EQ(lazy.size(), made.size()) << content::SfxName(type);
        for (std::size_t v = 0; v < made.size(); ++v) {
            EXPECT_EQ(lazy[v]->name(), made[v]->name());
            EXPECT_EQ(content::audio::SfxSamples(type), made[v]->samples())
                << made[v]->name() << ": the declared length is not what the synthesis makes";
            EXPECT_EQ(lazy[v]->data(), made[v]->data()) << made[v]->name();
        }
    }
    const AudioClipRef menu = content::audio::SynthesizeMenuMusic();
    const AudioClipRef battle = content::audio::SynthesizeBattleMusic();
    EXPECT_EQ(content::audio::MenuMusicSamples(), menu->samples());
    EXPECT_EQ(content::audio::BattleMusicSamples(), battle->samples());
    EXPECT_EQ(bank.menuMusic->samples(), menu->samples());
    EXPECT_EQ(bank.menuMusic->name(), menu->name());
    EXPECT_EQ(bank.battleMusic->name(), battle->name());
    EXPECT_EQ(bank.battleMusic->data(), battle->data());
    EXPECT_FALSE(Log::Contains("alternatives, expected", LogLevel::Error));
}

class ServicesTest : public SoundTest {};

TEST_F(ServicesTest, TheStartSceneServicesKnowEverySoundAndEffect) {
    engine.AddSystem<AnimationSystem>();
    GameObject* services = nullptr;
    {
        Engine::Batch batch(engine);
        services = GameObject::Create("Services");
        services->AddComponent<SoundManager>();
        services->AddComponent<FxManager>();
        content::BuildSoundAndEffects(services);
    }
    auto* sound = services->GetComponent<SoundManager>();
    ASSERT_EQ(sound->singleSfxData.size(), static_cast<std::size_t>(content::kSfxTypeCount));
    for (int i = 0; i < content::kSfxTypeCount; ++i)
        sound->PlaySingleSfx(static_cast<SfxType>(i));
    EXPECT_FALSE(Log::Contains("SFX not found"));
    ASSERT_TRUE(sound->menu && sound->game);
    EXPECT_TRUE(sound->menu->loop());
    EXPECT_TRUE(sound->game->loop());
    EXPECT_EQ(sound->menu->clip(), content::Sounds().menuMusic);
    EXPECT_GT(sound->menuVolume, 0.0f);
    EXPECT_GT(sound->gameVolume, 0.0f);

    auto* fx = services->GetComponent<FxManager>();
    EXPECT_EQ(fx->fxConfetti.size(), 2u);
    ASSERT_TRUE(fx->reloadFxContainer);
    fx->CreateReloadFx();
    EXPECT_EQ(fx->reloadFxContainer->transform()->childCount(), 1);
    fx->PlayConfettiFx();
    EXPECT_FALSE(Log::Contains("no effect template", LogLevel::Warning));
    SoundManager::ResetInstance();
    FxManager::ResetInstance();
}

} // namespace fx_test

namespace fx_test {

// With BOWKEEP_SOUND_DUMP=<folder> every clip is written there as a 16-bit WAV for a person to
// listen to (nothing is written otherwise).
TEST(SoundBankTest, DumpsClipsForListeningWhenAsked) {
    const char* folder = std::getenv("BOWKEEP_SOUND_DUMP");
    if (!folder || !*folder) GTEST_SKIP() << "set BOWKEEP_SOUND_DUMP to a folder to get the WAV files";
    std::filesystem::create_directories(folder);
    auto write = [&](const AudioClip& clip) {
        std::ofstream out(std::filesystem::path(folder) / (clip.name() + ".wav"), std::ios::binary);
        auto put = [&](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        const auto dataBytes = static_cast<std::uint32_t>(clip.samples() * 2);
        out.write("RIFF", 4);
        put(36 + dataBytes, 4);
        out.write("WAVEfmt ", 8);
        put(16, 4);
        put(1, 2); // PCM
        put(1, 2); // mono
        put(static_cast<std::uint32_t>(clip.frequency()), 4);
        put(static_cast<std::uint32_t>(clip.frequency() * 2), 4);
        put(2, 2);
        put(16, 2);
        out.write("data", 4);
        put(dataBytes, 4);
        for (float s : clip.data())
            put(static_cast<std::uint16_t>(
                    static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))),
                2);
        EXPECT_TRUE(out.good()) << clip.name();
    };
    const content::SoundBank& bank = content::Sounds();
    for (const auto& clips : bank.sfx)
        for (const AudioClipRef& clip : clips)
            write(*clip);
    write(*bank.menuMusic);
    write(*bank.battleMusic);
}

} // namespace fx_test
