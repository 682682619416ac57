// Engine hot paths: one frame with many updating components, and a durable settings write.
#include "engine/core/Engine.h"
#include "engine/io/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

using namespace engine;

namespace {
// Times two engine paths: a tick over many objects that each move themselves, and repeated writes
// of a 4096-character setting to a store in a temporary folder named after the process.
struct Mover : Component {
    float phase = 0.0f;
    void Update() override {
        phase += Time::deltaTime();
        transform()->SetLocalPosition(Vector3(phase, 0.0f, 0.0f));
    }
};
} // namespace

static void BM_EngineTick1000Objects(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("o")->AddComponent<Mover>();
    // One tick outside the timed loop keeps first-frame work out of the figures.
    engine.Tick(1.0f / 60);
    for (auto _ : state) engine.Tick(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineTick1000Objects)->Arg(1000)->Unit(benchmark::kMicrosecond);

static void BM_SettingsStoreDurableWrite4KB(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("bk_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The scope destroys the store before its folder is removed.
        SettingsStore store;
        store.Open((dir / "settings.db").string());
        std::string value(4096, 'x');
        int i = 0;
        for (auto _ : state) {
            // The index wraps at 4096, so it stays inside the string however many iterations run.
            value[static_cast<std::size_t>(i++ % 4096)] = 'y';
            store.SetString("PLAYER_SAVE", value);
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsStoreDurableWrite4KB)->Unit(benchmark::kMicrosecond)->UseRealTime();
