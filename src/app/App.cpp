#include "app/App.h"

#include "app/Autoplay.h"

#include "content/Content.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/UI.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/util/Random.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using namespace engine;

namespace {
// A headless run without a stop option still ends.
constexpr double kHeadlessDefaultSeconds = 3600.0;

std::string DefaultDataDir() {
    char* pref = SDL_GetPrefPath("Veltrano", "Bowkeep");
    std::string dir = pref ? pref : "";
    SDL_free(pref);
    if (dir.empty()) dir = (fs::current_path() / "bowkeep-data").string();
    return dir;
}

bool Done(const Engine& engine, const CommandLine& o, long long frames) {
    if (engine.quitRequested()) return true;
    if (o.frames && frames >= *o.frames) return true;
    if (o.seconds && Time::timeAsDouble() + 1e-9 >= *o.seconds) return true;
    return false;
}
} // namespace

int RunGame(const CommandLine& o) {
    const std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (!fs::is_directory(dataDir)) {
        Log::Error("Cannot use data folder: " + dataDir);
        return 1;
    }
    if (!Log::OpenFile((fs::path(dataDir) / "bowkeep.log").string()))
        Log::Warning("Cannot write the log file in " + dataDir);
    if (!SettingsStore::Main().Open((fs::path(dataDir) / "settings.db").string()))
        Log::Error("Settings are kept in memory only for this run");

    const std::uint32_t seed = o.seed ? *o.seed : std::random_device{}();
    Random::InitState(seed);
    Log::Info("Bowkeep starting: " + std::string(o.headless ? "headless" : "windowed") + ", seed " +
              std::to_string(seed) + ", data " + dataDir);

    int status = 0;
    {
        Engine engine;
        bool headless = o.headless;
        engine.AddSystem<InputSystem>(!headless);
        engine.AddSystem<UISystem>();
        engine.AddSystem<PhysicsSystem>();
        engine.AddSystem<AnimationSystem>();
        engine.AddSystem<AudioSystem>(!headless);
        auto& render = engine.AddSystem<RenderSystem>(headless ? RenderSystem::Backend::None : RenderSystem::Backend::Window);
        if (!render.ok()) {
            Log::Warning("No display could be opened: running headless");
            render.SetBackend(RenderSystem::Backend::None);
            headless = true;
        }
        content::RegisterContent();
        engine.LoadSceneNow(content::kStartScene);
        if (o.autoplay || !o.report.empty() || o.battles)
            InstallAutoplay(engine, {o.report, o.battles.value_or(1), o.autoplay, o.battles.has_value() && o.autoplay});

        long long frames = 0;
        if (headless) {
            CommandLine limits = o;
            if (!o.frames && !o.seconds) limits.seconds = kHeadlessDefaultSeconds;
            const float dt = 1.0f / 60.0f;
            while (!Done(engine, limits, frames)) {
                engine.Tick(dt);
                ++frames;
            }
        } else {
            using clock = std::chrono::steady_clock;
            auto last = clock::now();
            while (!Done(engine, o, frames)) {
                const auto frameStart = clock::now();
                const float dt = std::chrono::duration<float>(frameStart - last).count();
                last = frameStart;
                engine.Tick(dt);
                ++frames;
                const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
                const auto budget = std::chrono::duration<double>(1.0 / fps);
                const auto spent = clock::now() - frameStart;
                if (spent < budget) std::this_thread::sleep_for(budget - spent);
            }
        }
        if (!o.screenshot.empty()) {
            if (render.SaveScreenshot(o.screenshot)) {
                Log::Info("Screenshot written: " + o.screenshot);
            } else {
                status = 1;
            }
        }
        Log::Info("Bowkeep stopping after " + std::to_string(frames) + " frames, " +
                  std::to_string(Time::timeAsDouble()) + " s of game time");
    }
    Log::CloseFile();
    return status;
}
