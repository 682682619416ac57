// Cost of one local-provider request: load the stored record, change it, save it durably.
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/BackendProviderLocalSave.h"
#include "game/backend/GameData.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

using namespace BackendCore;

namespace {
// A mid-game record: a dozen levels won, a few boxes, power-ups.
void Prepare(BackendProviderLocalSave& provider) {
    provider.InitializeRequest({});
    // Twelve wins of 200 coins report 2400 coins in all before any timing starts.
    for (int i = 0; i < 12; ++i) {
        SessionResult win;
        win.levelComplete = true;
        win.coins = 200;
        win.hpPercentLeft = 0.9f;
        provider.PushSessionResult(win, [](const SessionResultResponse&) {});
    }
}

// Google Benchmark may call a benchmark function several times while it settles on an iteration
// count. Each call builds and tears down its own Env, so it starts from a newly prepared record.
struct Env {
    explicit Env(bool onDisk) {
        engine::Log::SetEcho(false);
        GameData::SetConfig(GameDataScriptable::Load("Scriptables/GameDataConfig"));
        // With onDisk false the store is never opened, and dir stays empty, which tells the
        // destructor there is nothing to delete.
        if (onDisk) {
            // The process id keeps two runs at the same time from sharing one database.
            dir = std::filesystem::temp_directory_path() / ("bk_bench_" + std::to_string(::getpid()));
            std::filesystem::create_directories(dir);
            store.Open((dir / "settings.db").string());
        }
        provider = std::make_unique<BackendProviderLocalSave>("PLAYER_SAVE", &store, clock);
        Prepare(*provider);
    }
    ~Env() {
        // The provider was given a pointer to the store, so it goes first; the directory is
        // removed only after the store has closed its file.
        provider.reset();
        store.Close();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    engine::SettingsStore store;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<BackendProviderLocalSave> provider;
};

// Picking up a collectible: the simplest request that loads, changes and saves.
void BM_AddInventoryItem(benchmark::State& state) {
    Env env(state.range(0) != 0);
    for (auto _ : state) {
        env.provider->AddInventoryItem(
            InventoryItemType::PowerUpFreeze,
            [](const AddInventoryItemResponse& r) { benchmark::DoNotOptimize(r.amount); });
    }
}
// The gap between the two rows, 1 and 0, is what the opened database adds to a request.
BENCHMARK(BM_AddInventoryItem)
    ->ArgName("onDisk")
    ->Arg(1)
    ->Arg(0)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// A battle result, the heaviest request.
void BM_PushSessionResult(benchmark::State& state) {
    Env env(true);
    SessionResult loss;
    loss.coins = 50;
    for (auto _ : state) {
        env.provider->PushSessionResult(
            loss, [](const SessionResultResponse& r) { benchmark::DoNotOptimize(r.totalCoins); });
    }
}
BENCHMARK(BM_PushSessionResult)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
} // namespace
