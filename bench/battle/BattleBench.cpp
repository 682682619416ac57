// Whole battles headless: game seconds simulated per wall-clock second of a new player's first battle
// played by the autoplay player, and the frame time of a crowded field (60 live enemies, 40 arrows).
#include "BenchEngine.h"
#include "app/Autoplay.h"
#include "content/Content.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UI.h"
#include "engine/util/Random.h"
#include "game/backend/GameData.h"
#include "game/battle/BaseProjectile.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/core/GameManager.h"
#include "game/enemies/BaseTarget.h"
#include "game/enemies/BaseUnit.h"
#include "game/enemies/TargetPoint.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A fresh player's first battle from start-up to its end; returns game seconds simulated.
double PlayFirstBattle(std::uint32_t seed, const fs::path& dir) {
    // A database left by an earlier run would make this player no longer a fresh one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    SettingsStore::Main().Open((dir / "settings.db").string());
    Random::InitState(seed);
    double seconds = 0.0;
    {
        // The inner scope destroys the engine before the store is closed and the statics are
        // reset, so its teardown still finds both in place.
        Engine engine;
        AddGameSystems(engine);
        content::RegisterContent();
        engine.LoadSceneNow(content::kStartScene);
        AutoplayOptions play;
        play.battles = 1;
        InstallAutoplay(engine, play);
        // Ends when a quit is requested, or at the latest after 36000 frames, which at 60 frames a
        // second is ten minutes of game time.
        for (int frame = 0; frame < 60 * 60 * 10 && !engine.quitRequested(); ++frame)
            engine.Tick(1.0f / 60.0f);
        seconds = Time::timeAsDouble();
    }
    SettingsStore::Main().Close();
    // Static state outlives the engine, so it is reset here for the next battle in this process to
    // start anew.
    BackendCore::GameData::ResetForTests();
    GameManager::ResetStatics();
    return seconds;
}

void BM_HeadlessFirstBattle(benchmark::State& state) {
    Log::SetEcho(false);
    Log::ClearCaptured();
    const fs::path dir = fs::temp_directory_path() / "bowkeep-bench-battle";
    double gameSeconds = 0.0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        // The seed starts at 1 and grows by one per iteration, so the five iterations play seeds 1
        // to 5 on every run and results stay comparable.
        gameSeconds += PlayFirstBattle(seed++, dir);
        Log::ClearCaptured();
    }
    // A rate counter is divided by the elapsed time, which UseRealTime makes wall time. 600 game
    // seconds over 4 seconds of running would show as 150. Start-up and teardown of each battle
    // are inside that time.
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_run"] = gameSeconds / static_cast<double>(state.iterations());
    fs::remove_all(dir);
}
BENCHMARK(BM_HeadlessFirstBattle)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Stands in for an enemy when the real templates are missing: walks left with one damage point.
struct StandIn : BaseTarget {
    void PerformDamage(int, float, Vector3, bool, int) override {}
    void Freeze(float) override {}
    void OnUnitFallOnMe() override {}
    void FixedUpdate() override {
        Vector3 p = transform()->position();
        // Past x = 4 it jumps back to 30 instead of leaving, so the crowd keeps its size. At 1.2
        // units a second the 26 units take about 22 game seconds.
        p.x = p.x < 4.0f ? 30.0f : p.x - 1.2f * Time::fixedDeltaTime();
        GetComponent<Rigidbody>()->MovePosition(p);
    }
};

GameObject* SpawnEnemy(int i) {
    const Vector3 at(6.0f + static_cast<float>(i % 20) * 1.2f, 0.0f, 0.0f);
    const char* kinds[] = {"Enemy_GoblinWalk",   "Enemy_SkeletonWalk",       "Enemy_GoblinFly",
                           "Enemy_GoblinArcher", "Enemy_SkeletonShieldWalk", "Enemy_GoblinWalkArmor"};
    if (const Prefab* p = Prefabs::Find(kinds[i % 6])) return Instantiate(*p, at);
    GameObject* go = GameObject::Create("StandIn");
    go->transform()->SetPosition(at + Vector3(0, 0.7f, 0));
    go->AddComponent<Rigidbody>()->SetIsKinematic(true);
    go->SetTag("Target");
    go->SetLayer(3);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(Vector2(0.6f, 1.3f));
    box->SetIsTrigger(true);
    auto* t = go->AddComponent<StandIn>();
    t->SetCurrentHp(1000000);
    go->AddComponent<TargetPoint>()->target = t;
    return go;
}

void BM_CrowdedFieldFrame(benchmark::State& state) {
    Log::SetEcho(false);
    Log::ClearCaptured();
    Random::InitState(7);
    Engine engine;
    AddGameSystems(engine);
    content::RegisterContent();
    auto config = BackendCore::GameDataScriptable::Load("Scriptables/GameDataConfig");
    // This benchmark loads the battle scene directly rather than the start scene, so it sets both
    // configs itself before loading.
    BackendCore::GameData::SetConfig(config);
    GameManager::SetGamePlayConfig(GamePlayConfigScriptable::Load("Scriptables/GamePlayConfig"));
    engine.LoadSceneNow("Night_01");
    const bool real = Prefabs::Find("Enemy_GoblinWalk") != nullptr;
    const Prefab* arrowTemplate = Prefabs::Find("Projectile_Arrow");
    std::vector<Ref<GameObject>> enemies;
    std::vector<Ref<BaseProjectile>> arrows;
    std::vector<double> frames;
    int spawned = 0;
    for (auto _ : state) {
        // Topping up the field is kept out of the measured time, which leaves the frame itself.
        state.PauseTiming();
        std::erase_if(enemies, [](const Ref<GameObject>& e) {
            if (!e) return true;
            // An object without a BaseUnit counts as alive for as long as it exists.
            const BaseUnit* u = e->GetComponent<BaseUnit>();
            return u && u->isDestroyed();
        });
        // spawned keeps counting across frames, so replacements carry on the cycle of columns and
        // kinds instead of starting again at the first.
        while (enemies.size() < 60)
            enemies.emplace_back(SpawnEnemy(spawned++));
        std::erase_if(arrows, [](const Ref<BaseProjectile>& a) { return !a || !a->inGame(); });
        // Without the arrow template the size could never reach 40, so the second condition keeps
        // this loop from running forever.
        while (arrows.size() < 40 && arrowTemplate) {
            // Released from the wall into the sky over the field, so they stay in flight for a while.
            const float x = 3.0f + static_cast<float>(arrows.size() % 20) * 1.3f;
            GameObject* go = Instantiate(*arrowTemplate, Vector3(x, 9.0f, 0.0f));
            auto* arrow = go->GetComponent<BaseProjectile>();
            arrow->Shoot(Vector3(x + 4.0f, 30.0f, 0.0f), 1, 0.0f, false);
            arrows.emplace_back(arrow);
        }
        state.ResumeTiming();
        // A separate clock around Tick alone gives each frame its own sample, which the median
        // needs; the library reports only an average over the iterations.
        const auto t0 = std::chrono::steady_clock::now();
        engine.Tick(1.0f / 60.0f);
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(frames.begin(), frames.end());
    // For an even count this takes the upper of the two middle values: of 600 samples, index 300,
    // the 301st smallest.
    state.counters["median_frame_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
    state.counters["real_enemy_templates"] = real ? 1 : 0;
    BackendCore::GameData::ResetForTests();
    GameManager::ResetStatics();
}
BENCHMARK(BM_CrowdedFieldFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

} // namespace
