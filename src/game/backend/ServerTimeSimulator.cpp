// The simulated server clock on a repeating timed call.
#include "game/backend/ServerTimeSimulator.h"

#include "engine/core/Engine.h"
#include "game/backend/BackendProviderRemote.h"
#include "game/backend/GameData.h"

#include <algorithm>

namespace BackendCore {

void ServerTimeSimulator::Awake() {
    _serverTime = GameData::GetClock().Now();
    InvokeRepeating("UpdateServerTimeLoop", 0.0f, 1.0f, [this] { UpdateServerTimeLoop(); });
    _serverTimeSubscription =
        GameData::onServerTimeUpdated.Subscribe([this](Ticks t) { OnServerTimeUpdated(t); });
    // Back from the background: ask the provider for the time again.
    _applicationPaused = engine::Engine::Current().applicationPaused.Subscribe([this](bool p) { OnApplicationPause(p); });
}

void ServerTimeSimulator::OnDestroy() {
    _serverTimeSubscription.Reset();
    _applicationPaused.Reset();
}

void ServerTimeSimulator::UpdateServerTimeLoop() {
    _serverTime = ticks::Add(_serverTime, ticks::PerSecond);
    // A game server keeps real time, which a headless run's game seconds outpace: what the game
    // shows never runs ahead of the server's clock.
    if (BackendProviderRemote::Active()) _serverTime = std::min(_serverTime, GameData::GetClock().Now());
    onSimulatedServerTimeUpdated(_serverTime);
}

void ServerTimeSimulator::OnServerTimeUpdated(Ticks time) { _serverTime = time; }

void ServerTimeSimulator::OnApplicationPause(bool paused) {
    if (!paused && GameData::Initialized()) GameData::UpdateServerTime();
}

} // namespace BackendCore
