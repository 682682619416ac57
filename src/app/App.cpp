#include "app/App.h"

#include "app/Autoplay.h"
#include "app/FrameStats.h"
#include "app/OldBrowserSave.h"
#if BOWKEEP_HAVE_DBUS
#include "app/DbusNotifier.h"
#endif

#include "content/Content.h"
#include "content/audio/SoundBank.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/DataFile.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Browser.h"
#include "engine/platform/FolderLock.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UI.h"
#include "engine/util/Random.h"
#include "game/backend/BackendProviderLocalSave.h"
#include "game/backend/BackendProviderRemote.h"
#include "app/RemoteBackend.h"
#include "game/backend/BackendTime.h"
#include "game/backend/GameData.h"
#include "game/core/VibrationDevice.h"
#include "game/services/AnalyticsJsonLines.h"
#include "game/services/DesktopNotifications.h"
#include "game/services/OfflineAdNetwork.h"
#include "game/services/PlatformServices.h"
#include "game/services/ScreenShoot.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using namespace engine;

namespace {
// A headless run without a stop option still ends.
constexpr double kHeadlessDefaultSeconds = 3600.0;

#ifdef __EMSCRIPTEN__
// The phone's vibrator, through the browser.
class BrowserVibration : public Veltrano::VibrationDevice {
  public:
    void Vibrate() override { platform::Vibrate(kDefaultPulseMs); }
    void Vibrate(long milliseconds) override { platform::Vibrate(milliseconds); }
    bool HasVibrator() const override { return true; }
    void Cancel() override { platform::Vibrate(0); }

  private:
    static constexpr long kDefaultPulseMs = 400;
};
#endif

std::string DefaultDataDir() {
    char* pref = SDL_GetPrefPath("Veltrano", "Bowkeep");
    std::string dir = pref ? pref : "";
    SDL_free(pref);
    if (dir.empty()) dir = (fs::current_path() / "bowkeep-data").string();
    return dir;
}

// The desktop and headless services; a phone build puts its SDKs in here instead.
void InstallServices(const CommandLine& o, const std::string& dataDir, std::uint32_t seed, bool headless) {
    using namespace services;
    PlatformServices::SetDataDir(dataDir);
    AdOdds odds;
    odds.fill = o.adsFill;
    odds.loadFail = o.adsLoadFail;
    odds.showFail = o.adsShowFail;
    // A generator of its own: whether an ad loads never changes a battle.
    PlatformServices::SetAds(std::make_shared<OfflineAdNetwork>(odds, seed ^ 0xAD5EEDu));
    PlatformServices::SetAnalytics(
        std::make_shared<AnalyticsJsonLines>((fs::path(dataDir) / "analytics.jsonl").string()));
    PlatformServices::SetSocial(std::make_shared<DesktopSignIn>());
    std::shared_ptr<IDesktopNotifier> notifier;
#if BOWKEEP_HAVE_DBUS
    if (!headless) notifier = std::make_shared<DbusNotifier>();
#endif
#ifdef __EMSCRIPTEN__
    Veltrano::VibrationDevice::Install(std::make_unique<BrowserVibration>());
#endif
    PlatformServices::SetNotifications(std::make_shared<DesktopNotifications>(
        (fs::path(dataDir) / "notifications.json").string(), std::move(notifier)));
}


bool Done(const Engine& engine, const CommandLine& o, long long frames) {
    if (engine.quitRequested()) return true;
    if (o.frames && frames >= *o.frames) return true;
    if (o.seconds && Time::timeAsDouble() + 1e-9 >= *o.seconds) return true;
    return false;
}
} // namespace

namespace {
// Everything a run needs between frames. In the browser it outlives RunGame: each frame is a call
// from the page's frame callback.
struct Session {
    CommandLine options;
    CommandLine limits;
    Engine engine;
    RenderSystem* render = nullptr;
    bool fixedClock = false;
    // With a fixed frame time the backend's clock runs with the frames too, so lives, chest timers
    // and server time follow the game and a seed repeats a whole career.
    std::shared_ptr<BackendCore::ManualClock> backendClock;
    BackendCore::Ticks backendStart = 0;
    double elapsed = 0.0;
    // The built-in player chaining battles: the run lasts until they are played (or it stalls).
    bool chain = false;
    std::shared_ptr<AutoplayOutcome> outcome;
    bool windowed = false;
    std::unique_ptr<FrameStats> stats; // when kept: always in a window, headless with --frame-stats
    long long frames = 0;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    // The browser's run ends over several frames: the page's storage answers first.
    bool stopping = false;
    bool finished = false;
    int status = 0;
};

// One frame of the game: the same body in every loop.
void RunFrame(Session& s) {
    float dt = 1.0f / 60.0f;
    if (!s.fixedClock) {
        const auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<float>(now - s.last).count();
        s.last = now;
    }
    if (s.backendClock) {
        s.elapsed += dt;
        s.backendClock->Set(
            BackendCore::ticks::Add(s.backendStart, BackendCore::ticks::FromSeconds(s.elapsed)));
    }
    s.engine.Tick(dt);
    ++s.frames;
    if (s.backendClock && s.outcome && s.outcome->awaySeconds > 0.0) {
        // The player put the game away: it goes to the background while the backend's clock moves on.
        s.engine.applicationPaused.Invoke(true);
        s.elapsed += s.outcome->awaySeconds;
        s.backendClock->Set(
            BackendCore::ticks::Add(s.backendStart, BackendCore::ticks::FromSeconds(s.elapsed)));
        s.outcome->awaySeconds = 0.0;
        s.engine.applicationPaused.Invoke(false);
    }
    if (s.stats) s.stats->Add(s.engine.lastFrameTimes(), Time::unscaledTimeAsDouble());
}

int Finish(Session& s) {
    s.engine.applicationQuitting.Invoke();
    ScreenShoot::capture = nullptr;
    int status = 0;
    if (s.stats) {
        if (!s.stats->Finish()) status = 1;
        if (s.windowed) Log::Info(s.stats->SummaryText());
    }
    if (!s.options.screenshot.empty()) {
        if (s.render->SaveScreenshot(s.options.screenshot)) {
            Log::Info("Screenshot written: " + s.options.screenshot);
        } else {
            status = 1;
        }
    }
    // A last try for results the disk would not take; what is still unsaved is said plainly.
    if (BackendCore::GameData::UnsavedResults() > 0) BackendCore::GameData::SaveUnsavedResults();
    SettingsStore::Main().Drain();
    // The game server gets a moment for what it has not heard yet; the rest waits in the outbox.
    if (auto* remote = BackendCore::BackendProviderRemote::Active(); remote && !remote->Flush(3.0))
        Log::Warning("Server outbox: " + std::to_string(remote->OutboxSize()) + " change(s) kept for the next start");
    if (BackendCore::GameData::UnsavedResults() > 0)
        Log::Error("E: " + std::to_string(BackendCore::GameData::UnsavedResults()) +
                   " battle result(s) could not be saved before stopping");
    if (s.outcome && s.outcome->reportFailed) status = 1;
    if (s.outcome && s.outcome->stalled) {
        status = 3;
    } else if (s.chain && s.outcome && s.outcome->battlesSaved < *s.options.battles && s.windowed &&
               s.engine.quitRequested()) {
        // Closed by the player (the window, or a signal the window turns into a close): a clean stop.
        Log::Info("Autoplay stopped after " + std::to_string(s.outcome->battlesSaved) + " of " +
                  std::to_string(*s.options.battles) + " battle(s): the game was closed");
    } else if (!s.chain && s.options.autoplay && s.outcome && s.outcome->battlesPlayed == 0 &&
               !s.options.frames && !s.options.seconds && !s.engine.quitRequested()) {
        // Asked to play a battle, with no limit of its own: one that never came is a failed run.
        Log::Error("Autoplay stopped before it played a battle: the time limit came first");
        status = 3;
    } else if (s.chain && s.outcome && s.outcome->battlesSaved < *s.options.battles) {
        // A run that did not play what it was asked to is a failed run.
        Log::Error("Autoplay stopped after " + std::to_string(s.outcome->battlesSaved) + " of " +
                   std::to_string(*s.options.battles) + " battle(s): the frame or time limit came first");
        status = 3;
    }
    if (status == 0 && s.outcome && !s.options.typeCode.empty() && !s.outcome->codeLinked) {
        Log::Error("Autoplay stopped before it linked the transfer code through the settings panel");
        status = 3;
    }
    if (s.backendClock) BackendCore::GameData::SetClock(nullptr);
    Log::Info("Bowkeep stopping after " + std::to_string(s.frames) + " frames, " +
              std::to_string(Time::timeAsDouble()) + " s of game time");
    return status;
}

#ifdef __EMSCRIPTEN__
Session* gBrowserSession = nullptr;

void BrowserFrame(void* arg) {
    auto* s = static_cast<Session*>(arg);
    SettingsStore& store = SettingsStore::Main();
    // A frame never starts before the answers owed to the frame before it (a virtual clock's run
    // gets them at the same moment as natively, however long the browser takes to store them).
    if (!store.CatchUp()) return;
    if (!s->stopping && !Done(s->engine, s->limits, s->frames)) {
        RunFrame(*s);
        if (s->frames == 1) platform::NotifyFirstFrame();
        return;
    }
    // Every write still in the browser's hands is answered before the run ends, and again after
    // the last tries of Finish.
    s->stopping = true;
    store.Pump();
    if (store.Pending() > 0) return;
    if (!s->finished) {
        s->finished = true;
        s->status = Finish(*s);
        if (store.Pending() > 0) return;
    }
    emscripten_cancel_main_loop();
    const int status = s->status;
    gBrowserSession = nullptr;
    delete s;
    services::PlatformServices::Reset();
    Log::CloseFile();
    platform::PersistData();
    platform::NotifyStopped(status);
}
#endif
} // namespace

#ifdef __EMSCRIPTEN__
// The page is hidden (tab or app switched, screen off) or held upright: the game goes to the
// background at once, while the page may still run, and comes back when it is shown again.
extern "C" EMSCRIPTEN_KEEPALIVE void bowkeep_page_away(int away) {
    Session* s = gBrowserSession;
    if (!s || s->stopping) return;
    // The time away is not a frame.
    if (!away) s->last = std::chrono::steady_clock::now();
    s->engine.SetInBackground(away != 0);
}

// The safe area's insets (a notch, rounded corners) as fractions of the page's width and height,
// whenever the viewport changes.
extern "C" EMSCRIPTEN_KEEPALIVE void bowkeep_set_safe_area(float left, float top, float right, float bottom) {
    Screen::SetSafeAreaInsets({left, right, top, bottom});
}
#endif

int RunGame(const CommandLine& o) {
    const std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (!fs::is_directory(dataDir, ec)) {
        const std::string text = "Cannot use data folder: " + dataDir + (ec ? " (" + ec.message() + ")" : "");
        Log::Error(text);
        if (!o.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Bowkeep", text.c_str(), nullptr);
        return 1;
    }
    // One game per data folder: a second one would work from a copy read at its start and write it
    // over the first one's progress. Held until the process ends.
    static platform::FolderLock folderLock;
    // A pipe or folder planted as the lock file would leave the folder unlocked.
    DataFile::MakeRoomForFile((fs::path(dataDir) / "bowkeep.lock").string());
    const platform::FolderLock::State lock = folderLock.Acquire(dataDir);
    if (lock == platform::FolderLock::State::Taken) {
        const std::string text = "Bowkeep is already running (data folder " + dataDir + ")";
        Log::Error(text);
        if (!o.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Bowkeep", text.c_str(), nullptr);
        return 1;
    }
    if (lock == platform::FolderLock::State::Failed)
        Log::Warning("Data folder cannot be locked: " + folderLock.Error());

    // A file size limit makes writes fail like a full disk instead of ending the game.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    if (!Log::OpenFile((fs::path(dataDir) / "bowkeep.log").string()))
        Log::Warning("Cannot write the log file in " + dataDir);
    SettingsStore& store = SettingsStore::Main();
    // A frame never waits on the disk: writes go to a thread of their own (a tool's restore stays on
    // this one, and so does everything where there are no threads).
    if (!o.restoreBackup) store.StartWriter(SettingsStore::Delivery::AsReady);
    const StoreResult opened = store.Open((fs::path(dataDir) / "settings.db").string());
    if (!store.MovedAside().empty())
        store.SetString(BackendCore::BackendProviderLocalSave::NoticeKey,
                        "Your save file was damaged, so a new one was started. The damaged file is kept.");
    if (!opened)
        Log::Error("Settings store: " + std::string(ToString(opened.status)) +
                   "; progress is not saved until it can be written again");
    if (platform::InBrowser()) ImportOldBrowserSave(store);
    if (platform::InBrowser() && platform::page_store::StoreMode() != platform::page_store::Mode::Durable) {
        Log::Warning("Settings store: progress lasts this visit only: " + platform::page_store::Why());
        store.SetString(BackendCore::BackendProviderLocalSave::NoticeKey,
                        "Progress cannot be kept in this browser");
    }
    if (o.restoreBackup) {
        const bool restored =
            BackendCore::BackendProviderLocalSave::RestoreBackup(store, "PLAYER_SAVE", *o.restoreBackup);
        store.Close();
        Log::CloseFile();
        return restored ? 0 : 1;
    }
    if (o.clockOffsetSeconds != 0.0) {
        BackendCore::GameData::SetClock(std::make_shared<BackendCore::OffsetClock>(
            BackendCore::SystemClock::Shared(), BackendCore::ticks::FromSeconds(o.clockOffsetSeconds)));
        Log::Info("Backend clock offset: " + std::to_string(o.clockOffsetSeconds) + " s");
    }

    const std::uint32_t seed = o.seed ? *o.seed : std::random_device{}();
    Random::InitState(seed);
    Log::Info("Bowkeep starting: " + std::string(o.headless ? "headless" : "windowed") + ", seed " +
              std::to_string(seed) + ", data " + dataDir);

    auto session = std::make_unique<Session>();
    Session& s = *session;
    s.options = o;
    Engine& engine = s.engine;
    bool headless = o.headless;
    engine.AddSystem<InputSystem>(!headless);
    engine.AddSystem<UISystem>();
    engine.AddSystem<PhysicsSystem>();
    engine.AddSystem<AnimationSystem>();
    engine.AddSystem<AudioSystem>(!headless);
    // The game's screen takes the display's shape: --size's, else the reference 16:9 until a window
    // reports its own.
    RenderSystem::Options view;
    if (o.width > 0 && o.height > 0) {
        Screen::FitDisplay(static_cast<float>(o.width), static_cast<float>(o.height));
        view.width = o.width;
        view.height = o.height;
    }
    s.render = &engine.AddSystem<RenderSystem>(
        headless ? RenderSystem::Backend::None : RenderSystem::Backend::Window, view);
    if (!s.render->ok()) {
        Log::Warning("No display could be opened: running headless");
        s.render->SetBackend(RenderSystem::Backend::None);
        headless = true;
    }
    s.windowed = !headless;
    if (headless && o.drawEveryFrame) {
        RenderSystem::Options every;
        every.drawEveryFrame = true;
        s.render->SetBackend(RenderSystem::Backend::Offscreen, every);
    }
    // What nobody will see is not simulated; a screenshot shows the last frame as it would be drawn.
    engine.SetPresentationShown(!headless || o.drawEveryFrame || !o.screenshot.empty());
    // A player should never wait on a sound being made; headless makes only what it plays.
    if (!headless) content::PrepareSounds();
    if (!headless || !o.frameStats.empty()) s.stats = std::make_unique<FrameStats>(o.frameStats);
    if (s.stats && !headless) InstallFrameStatsOverlay(engine, *s.stats);
    engine.SetFramesTimed(s.stats != nullptr); // nobody else reads the frame's stage times
    // Headless the clock is virtual; so it is for the built-in player in the browser, where a run
    // with a seed must replay the same battle as the native build's.
    s.fixedClock = headless || (platform::InBrowser() && o.autoplay);
    // With a virtual clock a run must repeat itself: each frame hands back every answer of its own
    // writes, waiting for the writer when it has to. A window's frame never waits.
    // Without a writer (the browser) answers still come at the end of the frame, never inside the
    // request, as they do everywhere else.
    store.SetDelivery(s.fixedClock || !store.HasWriter() ? SettingsStore::Delivery::EndOfFrame
                                                         : SettingsStore::Delivery::AsReady);
    engine.SetFramePump([&store] {
        store.Pump();
        if (auto* remote = BackendCore::BackendProviderRemote::Active()) remote->Pump();
    });
    if (s.fixedClock) {
        // From the wall clock's second, so a data folder kept from an earlier run finds its timers
        // in the past.
        // (--clock-offset shifts it like the device clock of a windowed run.)
        s.backendStart =
            BackendCore::ticks::ClampTime(BackendCore::ticks::Add(
                BackendCore::SystemClock().Now(), BackendCore::ticks::FromSeconds(o.clockOffsetSeconds))) /
            BackendCore::ticks::PerSecond * BackendCore::ticks::PerSecond;
        s.backendClock = std::make_shared<BackendCore::ManualClock>(s.backendStart);
        BackendCore::GameData::SetClock(s.backendClock);
    }
    if (!o.server.empty()) {
        // A headless run's clock is virtual; against a server the rules keep real time, the server's.
        InstallRemoteBackend(o.server, o.link, store,
                             s.fixedClock ? std::make_shared<BackendCore::OffsetClock>(
                                                BackendCore::SystemClock::Shared(),
                                                BackendCore::ticks::FromSeconds(o.clockOffsetSeconds))
                                          : BackendCore::GameData::ClockPtr());
    }
    InstallServices(o, dataDir, seed, headless);
    RenderSystem* render = s.render;
    ScreenShoot::capture = [render](const std::string& path, int) { return render->SaveScreenshot(path); };
    content::RegisterContent();
    engine.LoadSceneNow(content::kStartScene);
    s.chain = o.battles.has_value() && o.autoplay;
    if (o.autoplay || !o.report.empty() || o.battles) {
        AutoplayOptions play;
        play.reportPath = o.report;
        play.battles = o.battles.value_or(1);
        play.play = o.autoplay;
        play.chain = s.chain;
        play.canLeave = s.backendClock != nullptr;
        play.skill = AutoplaySkill::Named(o.skill).value_or(AutoplaySkill{});
        play.typeCode = o.typeCode;
        s.outcome = InstallAutoplay(engine, play);
    }

    s.limits = o;
    if (headless && !o.frames && !o.seconds && !s.chain) s.limits.seconds = kHeadlessDefaultSeconds;
    s.last = std::chrono::steady_clock::now();

#ifdef __EMSCRIPTEN__
    // The page's frame callback drives the loop; main returns and the runtime stays alive.
    gBrowserSession = session.get();
    emscripten_set_main_loop_arg(BrowserFrame, session.release(), 0, 0);
    return 0;
#else
    while (!Done(engine, s.limits, s.frames)) {
        if (s.fixedClock) {
            RunFrame(s);
            continue;
        }
        const auto frameStart = std::chrono::steady_clock::now();
        RunFrame(s);
        const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
        const auto budget = std::chrono::duration<double>(1.0 / fps);
        const auto spent = std::chrono::steady_clock::now() - frameStart;
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    const int status = Finish(s);
    session.reset();
    // Every queued write is finished before the file closes.
    store.Close();
    services::PlatformServices::Reset();
    Log::CloseFile();
    return status;
#endif
}
