// The game's running copy of the provider's clock: one second per second of game time, put right by
// every time the provider reports.
#pragma once

#include "engine/util/Event.h"
#include "game/backend/BackendTime.h"
#include "game/core/Singleton.h"

namespace BackendCore {

class ServerTimeSimulator : public Veltrano::Singleton<ServerTimeSimulator> {
  public:
    // Raised every time the simulated clock advances.
    static inline engine::Event<Ticks> onSimulatedServerTimeUpdated;
    static Ticks ServerTime() { return _serverTime; }
    static void SetServerTime(Ticks time) { _serverTime = time; }

    void Awake() override;
    void OnDestroy() override;

    // Adds one second and raises onSimulatedServerTimeUpdated.
    void UpdateServerTimeLoop();
    void OnServerTimeUpdated(Ticks time);
    // The platform layer calls this when the app goes to / comes back from the background.
    void OnApplicationPause(bool paused);

    static void ResetForTests() {
        onSimulatedServerTimeUpdated.Reset();
        _serverTime = 0;
        ResetInstance();
    }

  private:
    static inline Ticks _serverTime = 0;
    engine::Subscription _serverTimeSubscription;
    engine::Subscription _applicationPaused;
};

} // namespace BackendCore
