// The desktop and headless advertising service: no network, house ads of our own. Loads and shows
// succeed or fail by the odds it is given (from its own generator, so ads never change a battle),
// and answers come in game time.
#pragma once

#include "engine/util/Random.h"
#include "game/services/AdsService.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace services {

struct AdOdds {
    double fill = 0.9;      // a load that reaches the network finds an ad
    double loadFail = 0.05; // a load fails outright (network error)
    double showFail = 0.02; // a loaded ad cannot be shown
};

class OfflineAdNetwork final : public IAdsService {
  public:
    static constexpr float INITIALIZE_SECONDS = 0.5f;
    static constexpr float LOAD_SECONDS = 1.0f;
    // The templates of the two screens (registered by the content).
    static constexpr const char* INTERSTITIAL_SCREEN = "AdScreen_Interstitial";
    static constexpr const char* REWARDED_SCREEN = "AdScreen_Rewarded";

    OfflineAdNetwork(AdOdds odds, std::uint32_t seed);
    ~OfflineAdNetwork() override;

    void Initialize(const std::string& gameId, bool testMode, IAdsInitializationListener* listener) override;
    void Load(const std::string& placementId, IAdsLoadListener* listener) override;
    void Show(const std::string& placementId, IAdsShowListener* listener) override;
    void Forget(const void* listener) override;

    const AdOdds& odds() const { return _odds; }
    bool showing() const { return _showing; }
    bool loaded(const std::string& placementId) const { return _loaded.count(placementId) > 0; }

  private:
    struct Pending {
        std::uint64_t id;
        const void* listener;
    };
    bool Draw(double probability);
    // Runs report after delay seconds of game time unless the listener is forgotten first.
    void Later(const void* listener, float delay, std::function<void()> report);

    AdOdds _odds;
    engine::Random _rng;
    std::set<std::string> _loaded;
    std::vector<Pending> _pending;
    std::uint64_t _nextId = 1;
    bool _initialized = false;
    bool _showing = false;
    IAdsShowListener* _showListener = nullptr;
};

} // namespace services
