/*
 * Plays the part of an ad network: outcomes come from a seeded generator and answers arrive
 * through the engine's scheduler. Initialize, Load and failed shows report through Later, which
 * lists each pending report so that Forget can cancel those of a listener that is going away. A
 * successful Load marks its placement as loaded and Show uses that mark up, so every show needs
 * its own load. One ad can be on screen at a time, and its listener is remembered until the screen
 * closes.
 */
#include "game/services/OfflineAdNetwork.h"

#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/io/Log.h"
#include "game/services/AdScreen.h"

#include <algorithm>

namespace services {

namespace {
// The scheduler key of one report; ids are not reused, so cancelling "report7" touches no other.
std::string Name(std::uint64_t id) { return "report" + std::to_string(id); }
} // namespace

OfflineAdNetwork::OfflineAdNetwork(AdOdds odds, std::uint32_t seed) : _odds(odds), _rng(seed) {}

OfflineAdNetwork::~OfflineAdNetwork() {
    // Queued reports capture this and must go with it. TryCurrent is used because the engine may
    // already be gone.
    if (engine::Engine* e = engine::Engine::TryCurrent()) e->scheduler().DropOwner(this);
}

bool OfflineAdNetwork::Draw(double probability) {
    // One draw whatever the odds, so changing one setting leaves the others' sequence alone.
    const float roll = _rng.NextRange(0.0f, 1.0f);
    // The two ends bypass the roll, so 0 always fails and 1 always succeeds. Between them a chance
    // of 0.9 accepts a roll of 0.45 and rejects 0.95.
    if (probability <= 0.0) return false;
    if (probability >= 1.0) return true;
    return roll < static_cast<float>(probability);
}

// Without an engine there is no game time to wait in, so the report is dropped and the listener
// hears nothing.
void OfflineAdNetwork::Later(const void* listener, float delay, std::function<void()> report) {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return;
    const std::uint64_t id = _nextId++;
    _pending.push_back({id, listener});
    e->scheduler().Invoke(this, Name(id), delay, [this, id, report = std::move(report)] {
        // The entry leaves the list before the report runs, so a listener that calls Forget or
        // Load from inside it finds only reports still waiting.
        std::erase_if(_pending, [id](const Pending& p) { return p.id == id; });
        report();
    });
}

void OfflineAdNetwork::Forget(const void* listener) {
    engine::Engine* e = engine::Engine::TryCurrent();
    for (const Pending& p : _pending)
        if (p.listener == listener && e) e->scheduler().CancelInvoke(this, Name(p.id));
    std::erase_if(_pending, [listener](const Pending& p) { return p.listener == listener; });
    // An ad on screen plays on and still clears _showing when it ends, but its result is told to
    // nobody.
    if (_showListener == listener) _showListener = nullptr;
}

void OfflineAdNetwork::Initialize(const std::string& gameId, bool testMode,
                                  IAdsInitializationListener* listener) {
    engine::Log::Info("Offline ad network: starting for " + gameId + (testMode ? " (test ads)" : ""));
    Later(listener, INITIALIZE_SECONDS, [this, listener] {
        _initialized = true;
        if (listener) listener->OnInitializationComplete();
    });
}

void OfflineAdNetwork::Load(const std::string& placementId, IAdsLoadListener* listener) {
    // Both rolls are made on every call, even when the first already decides, so each Load uses
    // exactly two numbers of the sequence.
    const bool broken = Draw(_odds.loadFail);
    const bool filled = Draw(_odds.fill);
    Later(listener, LOAD_SECONDS, [this, placementId, listener, broken, filled] {
        if (!listener) return;
        // Tested when the answer is due, not when Load is called: a Load made right after
        // Initialize can succeed, as 0.5 seconds pass before its 1 second is up.
        if (!_initialized) {
            listener->OnAdsFailedToLoad(placementId, AdsLoadError::InitializeFailed, "not initialised");
        } else if (broken) {
            listener->OnAdsFailedToLoad(placementId, AdsLoadError::InternalError, "network error");
        } else if (!filled) {
            listener->OnAdsFailedToLoad(placementId, AdsLoadError::NoFill, "no ad to show");
        } else {
            _loaded.insert(placementId);
            listener->OnAdsAdLoaded(placementId);
        }
    });
}

void OfflineAdNetwork::Show(const std::string& placementId, IAdsShowListener* listener) {
    // Rolled before the refusals below, so every Show uses one number however it ends.
    const bool broken = Draw(_odds.showFail);
    // Failures go through Later even with no delay, which lets Forget cancel them like other
    // reports.
    auto fail = [this, placementId, listener](AdsShowError error, std::string message) {
        Later(listener, 0.0f, [placementId, listener, error, message] {
            if (listener) listener->OnAdsShowFailure(placementId, error, message);
        });
    };
    if (_showing) return fail(AdsShowError::AlreadyShowing, "another ad is on screen");
    if (!_loaded.count(placementId)) return fail(AdsShowError::NotReady, "no ad loaded");
    // The load is spent before the playback roll counts, so a failed show needs a new Load too.
    _loaded.erase(placementId);
    if (broken) return fail(AdsShowError::VideoPlayerError, "the ad could not be played");
    // The placement id alone picks the screen: "Rewarded" anywhere in it, in that exact case,
    // gives the rewarded one.
    const bool rewarded = placementId.find("Rewarded") != std::string::npos;
    const engine::Prefab* screen = engine::Prefabs::Find(rewarded ? REWARDED_SCREEN : INTERSTITIAL_SCREEN);
    engine::GameObject* go = screen ? engine::Instantiate(*screen) : nullptr;
    AdScreen* view = go ? go->GetComponent<AdScreen>() : nullptr;
    if (!view) return fail(AdsShowError::InternalError, "no ad screen");
    // Set before Begin because the completion callback clears both; set afterwards, they would
    // stay stuck if the screen finished at once.
    _showing = true;
    _showListener = listener;
    view->Begin(rewarded ? AdScreen::Kind::Rewarded : AdScreen::Kind::Interstitial,
                [this, placementId](AdsShowCompletionState state) {
                    _showing = false;
                    // The listener is copied and the state cleared before the call, so a handler
                    // may show another ad at once without its new listener being wiped.
                    IAdsShowListener* to = _showListener;
                    _showListener = nullptr;
                    if (to) to->OnAdsShowComplete(placementId, state);
                });
    if (listener) listener->OnAdsShowStart(placementId);
}

} // namespace services
