// A 60-battle career played headless by the built-in player, start-up included (engine, content,
// start scene, store), as game seconds simulated per wall-clock second; and the start-up alone, up
// to the end of the first frame.
#include "BenchEngine.h"
#include "app/Autoplay.h"
#include "content/Content.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UI.h"
#include "engine/util/Random.h"
#include "game/backend/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"

#include "BenchFigures.h"
#include "HeapCount.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kCareerBattles = 60;

struct Career {
    double gameSeconds = 0.0;
    int battles = 0;
    // Frames while a battle runs, and the heap allocations made in them.
    std::uint64_t battleFrames = 0;
    std::uint64_t battleAllocations = 0;
    std::uint64_t battleBytes = 0;
};

Career PlayCareer(std::uint32_t seed, const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path report = dir / "report.jsonl";
    Career out;
    SettingsStore::Main().Open((dir / "settings.db").string());
    Random::InitState(seed);
    {
        Engine engine;
        AddGameSystems(engine);
        engine.SetPresentationShown(false); // a headless run draws nothing
        content::RegisterContent();
        engine.LoadSceneNow(content::kStartScene);
        InstallAutoplay(engine, {report.string(), kCareerBattles, true, true});
        // Bounded like a headless run without a stop option.
        for (long long frame = 0; frame < 60LL * 60 * 60 * 3 && !engine.quitRequested(); ++frame) {
            const LevelManager* lm = LevelManager::InstanceIfAlive();
            const bool inBattle = lm && lm->InGame();
            const std::uint64_t allocations = heap_count::Allocations(), bytes = heap_count::Bytes();
            engine.Tick(1.0f / 60.0f);
            if (!inBattle) continue;
            ++out.battleFrames;
            out.battleAllocations += heap_count::Allocations() - allocations;
            out.battleBytes += heap_count::Bytes() - bytes;
        }
        out.gameSeconds = Time::timeAsDouble();
    }
    SettingsStore::Main().Close();
    BackendCore::GameData::ResetForTests();
    GameManager::ResetStatics();
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);)
        ++out.battles;
    return out;
}

void BM_HeadlessCareer60(benchmark::State& state) {
    Log::SetEcho(false);
    const fs::path dir = fs::temp_directory_path() / "bowkeep-bench-career";
    double cpu = 0.0; // every thread of the process: the store's writer too
    double gameSeconds = 0.0, battles = 0.0, frames = 0.0, allocations = 0.0, bytes = 0.0;
    FrameSamples speed;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        const Career c = PlayCareer(seed++, dir);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        gameSeconds += c.gameSeconds;
        battles += c.battles;
        frames += static_cast<double>(c.battleFrames);
        allocations += static_cast<double>(c.battleAllocations);
        bytes += static_cast<double>(c.battleBytes);
        speed.Add(c.gameSeconds / wall);
        Log::ClearCaptured();
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["speed_p50"] = speed.Percentile(0.5);
    state.counters["game_s_per_cpu_s"] = cpu > 0 ? gameSeconds / cpu : 0.0;
    state.counters["battles_per_run"] = battles / static_cast<double>(state.iterations());
    state.counters["game_s_per_run"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["battle_allocs_per_frame"] = frames > 0 ? allocations / frames : 0.0;
    state.counters["battle_alloc_bytes_per_frame"] = frames > 0 ? bytes / frames : 0.0;
    fs::remove_all(dir);
}
BENCHMARK(BM_HeadlessCareer60)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void BM_StartupToFirstFrame(benchmark::State& state) {
    Log::SetEcho(false);
    const fs::path dir = fs::temp_directory_path() / "bowkeep-bench-startup";
    FrameSamples times;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        SettingsStore::Main().Open((dir / "settings.db").string());
        Random::InitState(1);
        {
            Engine engine;
            AddGameSystems(engine);
            content::RegisterContent();
            engine.LoadSceneNow(content::kStartScene);
            engine.Tick(1.0f / 60.0f);
            times.Add(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            state.PauseTiming();
        }
        SettingsStore::Main().Close();
        BackendCore::GameData::ResetForTests();
        GameManager::ResetStatics();
        Log::ClearCaptured();
        state.ResumeTiming();
    }
    times.Report(state, "startup");
    fs::remove_all(dir);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace
