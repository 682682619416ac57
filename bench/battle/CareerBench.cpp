// A 60-battle career played headless by the built-in player as the program plays it (start-up
// included: engine, content, start scene, store, services), as game seconds simulated per second
// of wall clock and of CPU; the heap allocations of a running battle's frames; and the start-up
// alone, up to the end of the first frame.
#include "BenchEngine.h"
#include "app/App.h"
#include "app/Autoplay.h"
#include "app/CommandLine.h"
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
// Battles of the allocation count: the first ones, played in an engine of the benchmark's own.
constexpr int kCountedBattles = 3;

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
        AutoplayOptions play;
        play.reportPath = report.string();
        play.battles = kCountedBattles;
        play.chain = true;
        InstallAutoplay(engine, play);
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

// Heap allocations in the frames of running battles (the first battles of a career); first,
// before a whole program has run in this process.
void BM_BattleAllocations(benchmark::State& state) {
    Log::SetEcho(false);
    const fs::path dir = fs::temp_directory_path() / "bowkeep-bench-allocations";
    double frames = 0.0, allocations = 0.0, bytes = 0.0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        const Career c = PlayCareer(seed++, dir);
        frames += static_cast<double>(c.battleFrames);
        allocations += static_cast<double>(c.battleAllocations);
        bytes += static_cast<double>(c.battleBytes);
        Log::ClearCaptured();
    }
    state.counters["battle_frames"] = frames;
    state.counters["battle_allocs_per_frame"] = frames > 0 ? allocations / frames : 0.0;
    state.counters["battle_alloc_bytes_per_frame"] = frames > 0 ? bytes / frames : 0.0;
    fs::remove_all(dir);
}
BENCHMARK(BM_BattleAllocations)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// Game seconds of a finished run, from the program's last log line.
double GameSecondsOf(const fs::path& log) {
    std::ifstream in(log);
    double seconds = 0.0;
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(" frames, ");
        if (line.find("Bowkeep stopping after") != std::string::npos && at != std::string::npos)
            seconds = std::stod(line.substr(at + 9));
    }
    return seconds;
}

void BM_HeadlessCareer60(benchmark::State& state) {
    Log::SetEcho(false);
    const fs::path dir = fs::temp_directory_path() / "bowkeep-bench-career";
    double gameSeconds = 0.0, battles = 0.0, cpu = 0.0;
    FrameSamples speed, cpuSpeed;
    std::uint32_t seed = 7;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        CommandLine o;
        o.headless = true;
        o.autoplay = true;
        o.seed = seed++;
        o.battles = kCareerBattles;
        o.dataDir = dir.string();
        o.report = (dir / "report.jsonl").string();
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        const int status = RunGame(o);
        BackendCore::GameData::ResetForTests();
        GameManager::ResetStatics();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double used = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        if (status != 0) {
            state.SkipWithError("the career did not finish");
            break;
        }
        const double played = GameSecondsOf(dir / "bowkeep.log");
        std::ifstream in(o.report);
        for (std::string line; std::getline(in, line);)
            battles += 1.0;
        gameSeconds += played;
        cpu += used;
        speed.Add(played / wall);
        cpuSpeed.Add(played / used);
        Log::ClearCaptured();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["speed_p50"] = speed.Percentile(0.5); // game seconds per wall second
    state.counters["speed_p95_slowest"] = speed.Percentile(0.05);
    // Every thread of the process (the store's writer too): the figure for one core.
    state.counters["cpu_speed_p50"] = cpuSpeed.Percentile(0.5);
    state.counters["cpu_speed_p95_slowest"] = cpuSpeed.Percentile(0.05);
    state.counters["game_s_per_cpu_s"] = cpu > 0 ? gameSeconds / cpu : 0.0;
    state.counters["battles_per_run"] = battles / n;
    state.counters["game_s_per_run"] = gameSeconds / n;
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
