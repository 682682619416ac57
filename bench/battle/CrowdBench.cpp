// Frames of a real battle (start scene, managers, level container, hero, camera) kept at a given
// number of live enemies and 40 arrows in flight: the logic and physics of a frame headless; a whole
// drawn 1920x1080 frame as a phone draws it (SDL's OpenGL ES renderer on a window, here a window of
// SDL's offscreen video driver) and on the offscreen software target (screenshots, drawn headless
// runs); and the same battle while the player record is saved durably, on the store's writer thread
// or (as a store without one does) in the frame. Figures are per-frame wall times.
#include "BenchEngine.h"
#include "content/Content.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UI.h"
#include "engine/util/Random.h"
#include "game/backend/GameData.h"
#include "game/battle/BaseProjectile.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/enemies/BaseUnit.h"

#include "BenchFigures.h"
#include "HeapCount.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

const char* const kKinds[] = {"Enemy_GoblinWalk",   "Enemy_SkeletonWalk",       "Enemy_GoblinFly",
                              "Enemy_GoblinArcher", "Enemy_SkeletonShieldWalk", "Enemy_GoblinWalkArmor"};

// How a benchmark's battle is drawn.
enum class Drawn { No, Software, Phone };

struct Battle {
    Engine engine;
    RenderSystem* render = nullptr;
    LevelManager* levels = nullptr;
    LevelController* controller = nullptr;
    std::vector<Ref<GameObject>> enemies;
    std::vector<Ref<BaseProjectile>> arrows;
    int spawned = 0;

    // backend: the store the progression backend keeps the record in (the main store when null).
    explicit Battle(Drawn drawn, SettingsStore* backend = nullptr) {
        Log::SetEcho(false);
        Log::ClearCaptured();
        const fs::path dir = fs::temp_directory_path() / "bowkeep-bench-crowd";
        fs::remove_all(dir);
        fs::create_directories(dir);
        SettingsStore::Main().Open((dir / "settings.db").string());
        BackendCore::GameData::ResetForTests();
        BackendCore::GameData::SetSettingsStore(backend);
        GameManager::ResetStatics();
        Random::InitState(7);
        if (backend) engine.SetFramePump([backend] { backend->Pump(); });
        Input::SetScreenSize({1920, 1080});
        RenderSystem::Options options;
        options.width = 1920;
        options.height = 1080;
        options.vsync = false;
        if (drawn == Drawn::Phone) {
            // The phone's renderer on a window that needs no display; BOWKEEP_BENCH_RENDER_DRIVER
            // picks another of SDL's ("opengl", "software").
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            const char* driver = std::getenv("BOWKEEP_BENCH_RENDER_DRIVER");
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver ? driver : "opengles2");
            // SDL stops batching when a driver is named; the game names none, so it batches.
            SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        }
        render = &AddGameSystems(engine,
                                 drawn == Drawn::Phone      ? RenderSystem::Backend::Window
                                 : drawn == Drawn::Software ? RenderSystem::Backend::Offscreen
                                                            : RenderSystem::Backend::None,
                                 options);
        if (!render->ok()) return;
        if (drawn == Drawn::Software) render->SetDrawEveryFrame(true);
        engine.SetPresentationShown(drawn != Drawn::No);
        content::RegisterContent();
        engine.LoadSceneNow(content::kStartScene);
        levels = engine.FindObjectOfType<LevelManager>();
        if (!levels) return;
        // A long list of empty waves keeps the battle going: the crowd below is the battle.
        std::string waves;
        for (int i = 0; i < 3000; ++i)
            waves += i ? ",{\"x\": 0}" : "{\"x\": 0}";
        levels->levelTestingData.enabled = true;
        levels->levelTestingData.manualLevel = true;
        levels->levelTestingData.json = "{\"scene\": 0, \"waves\": [" + waves + "]}";
        for (int i = 0; i < 60 * 12 && !controller; ++i) {
            engine.Tick(1.0f / 60.0f);
            if (LevelController* lc = levels->GetLevelController(); lc && lc->inGame()) controller = lc;
        }
    }
    ~Battle() {
        SettingsStore::Main().Close();
        BackendCore::GameData::ResetForTests();
        GameManager::ResetStatics();
    }

    // Tops the field up to `count` live enemies and 40 arrows, as a long battle keeps it.
    void Fill(int count) {
        if (!controller) return;
        controller->BaseCastleHp = controller->CurrentCastleHp = 1.0e7f;
        std::erase_if(enemies, [](const Ref<GameObject>& e) {
            if (!e) return true;
            const BaseUnit* u = e->GetComponent<BaseUnit>();
            return u && u->isDestroyed();
        });
        Transform* container = levels->LevelContainer();
        while (static_cast<int>(enemies.size()) < count) {
            const int i = spawned++;
            const Prefab* p = Prefabs::Find(kKinds[i % 6]);
            if (!p) return;
            const Vector3 at(8.0f + static_cast<float>((i * 7) % 23), 0.0f, 0.0f);
            enemies.emplace_back(Instantiate(*p, at, Quaternion(1, 0, 0, 0), container));
        }
        const Prefab* arrow = Prefabs::Find("Projectile_Arrow");
        // Landed arrows are cleared away, so the 40 are always in the air.
        std::erase_if(arrows, [](const Ref<BaseProjectile>& a) {
            if (a && a->inGame()) return false;
            if (a) Destroy(a->gameObject());
            return true;
        });
        while (arrows.size() < 40 && arrow) {
            // Released from over the wall into the sky above the crowd: 40 in the air all the time,
            // without a stream of kills turning the field into a heap of ragdolls.
            const float x = 3.0f + static_cast<float>(spawned % 20) * 1.3f;
            ++spawned;
            GameObject* go = Instantiate(*arrow, Vector3(x, 9.0f, 0.0f), Quaternion(1, 0, 0, 0), container);
            auto* a = go->GetComponent<BaseProjectile>();
            a->Shoot(Vector3(x + 4.0f, 30.0f, 0.0f), 1, 0.0f, false);
            arrows.emplace_back(a);
        }
    }
};

void CrowdFrame(benchmark::State& state, Drawn drawn) {
    const int count = static_cast<int>(state.range(0));
    Battle battle(drawn);
    if (!battle.render->ok()) {
        state.SkipWithError("no window could be opened for the renderer");
        return;
    }
    if (!battle.controller) {
        state.SkipWithError("the battle never started");
        return;
    }
    for (int i = 0; i < 120; ++i) { // settle: spawn effects, first hits, pools
        battle.Fill(count);
        battle.engine.Tick(1.0f / 60.0f);
    }
    FrameSamples frames, logic, draw, present, cpu, allocations;
    double alive = 0.0;
    std::uint64_t allocated = 0, bytes = 0;
    for (auto _ : state) {
        battle.Fill(count);
        const std::uint64_t allocationsBefore = heap_count::Allocations(), bytesBefore = heap_count::Bytes();
        const auto start = std::chrono::steady_clock::now();
        heap_count::CountSites(true);
        battle.engine.Tick(1.0f / 60.0f);
        heap_count::CountSites(false);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        allocations.Add(static_cast<double>(heap_count::Allocations() - allocationsBefore));
        allocated += heap_count::Allocations() - allocationsBefore;
        bytes += heap_count::Bytes() - bytesBefore;
        frames.Add(ms);
        const FrameTimes& stages = battle.engine.lastFrameTimes();
        state.SetIterationTime((drawn == Drawn::Phone ? ms - stages.present : ms) / 1000.0);
        logic.Add(stages.update + stages.physics);
        if (drawn == Drawn::Phone) {
            // Presenting is where the driver draws, which a phone's GPU does: the phone's processor
            // pays for the rest of the frame.
            draw.Add(stages.draw);
            present.Add(stages.present);
            cpu.Add(ms - stages.present);
        } else {
            draw.Add(stages.draw + stages.present);
        }
        alive += static_cast<double>(battle.enemies.size());
    }
    // BOWKEEP_BENCH_SCREENSHOT=FILE.png keeps the last frame, to compare pictures across changes.
    if (const char* shot = std::getenv("BOWKEEP_BENCH_SCREENSHOT"); shot && drawn != Drawn::No)
        if (!battle.render->SaveScreenshot(shot)) state.SkipWithError("the screenshot could not be written");
    frames.Report(state, "frame");
    logic.Report(state, "logic");
    if (drawn != Drawn::No) draw.Report(state, "draw");
    if (drawn == Drawn::Phone) {
        present.Report(state, "present");
        cpu.Report(state, "cpu_frame");
    }
    if (drawn != Drawn::No) state.counters["draw_calls"] = battle.render->lastDrawCalls();
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) / n;
    state.counters["allocs_p50"] = allocations.Percentile(0.5);
    state.counters["alloc_bytes_per_frame"] = static_cast<double>(bytes) / n;
    heap_count::PrintSites();
    state.counters["enemies"] = alive / static_cast<double>(state.iterations());
    state.counters["in_game"] = battle.controller && battle.controller->inGame() ? 1 : 0;
}

void BM_CrowdFrame(benchmark::State& state) { CrowdFrame(state, Drawn::No); }
BENCHMARK(BM_CrowdFrame)
    ->Arg(10)
    ->Arg(60)
    ->Arg(120)
    ->Arg(200)
    ->Iterations(900)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// As a phone draws: the time and cpu_frame are the frame without presenting (the driver's drawing
// stands in for the phone's GPU), draw the painter's part of it.
void BM_CrowdDrawnFrame1080p(benchmark::State& state) { CrowdFrame(state, Drawn::Phone); }
BENCHMARK(BM_CrowdDrawnFrame1080p)->Arg(60)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// On the offscreen target's own rasteriser (screenshots, --draw-every-frame), which does on the
// processor what a GPU does for a window.
void BM_CrowdSoftwareFrame1080p(benchmark::State& state) { CrowdFrame(state, Drawn::Software); }
BENCHMARK(BM_CrowdSoftwareFrame1080p)->Arg(60)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// 60 enemies while the player record is saved: 0 no save; 1 a collectible picked up (the record
// read, changed and saved durably) in every frame that has no save in flight, the save on the
// writer; 2 the same saves with the store writing in the frame, as it did without a writer.
void BM_CrowdFrameWhileSaving(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const fs::path dir = fs::temp_directory_path() / "bowkeep-bench-crowd-saves";
    fs::remove_all(dir);
    fs::create_directories(dir);
    SettingsStore saves;
    if (mode != 2) saves.StartWriter(SettingsStore::Delivery::AsReady);
    saves.Open((dir / "settings.db").string());
    {
        Battle battle(Drawn::No, &saves);
        if (!battle.controller || !BackendCore::GameData::Initialized()) {
            state.SkipWithError("the battle or the backend never started");
            return;
        }
        for (int i = 0; i < 120; ++i) {
            battle.Fill(60);
            battle.engine.Tick(1.0f / 60.0f);
        }
        FrameSamples frames;
        long long asked = 0, saved = 0;
        for (auto _ : state) {
            battle.Fill(60);
            const auto start = std::chrono::steady_clock::now();
            if (mode != 0 && saves.Pending() == 0) {
                ++asked;
                BackendCore::GameData::AddInventoryItem(BackendCore::InventoryItemType::PowerUpFreeze,
                                                        [&saved](const BackendCore::BaseResponse& r) {
                                                            if (r.success) ++saved;
                                                        });
            }
            battle.engine.Tick(1.0f / 60.0f);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(ms / 1000.0);
            frames.Add(ms);
        }
        saves.Drain();
        frames.Report(state, "frame");
        state.counters["saves"] = static_cast<double>(saved);
        state.counters["refused"] = static_cast<double>(asked - saved);
    }
    saves.Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_CrowdFrameWhileSaving)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(900)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
