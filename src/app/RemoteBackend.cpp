/*
 * Picks the HTTP client for the platform, builds the remote provider on it, then switches the
 * game's clock and data over to that provider.
 */
#include "app/RemoteBackend.h"

#include "engine/io/Log.h"
#include "game/backend/BackendProviderRemote.h"
#include "game/backend/GameData.h"

#ifdef __EMSCRIPTEN__
#include "app/FetchHttpClient.h"
#else
#include "app/CurlHttpClient.h"
#endif

void InstallRemoteBackend(const std::string& serverUrl, const std::string& linkCode, engine::SettingsStore& store,
                          std::shared_ptr<const BackendCore::IClock> deviceClock) {
    using namespace BackendCore;
#ifdef __EMSCRIPTEN__
    auto http = std::make_shared<FetchHttpClient>(serverUrl);
#else
    auto http = std::make_shared<CurlHttpClient>(serverUrl);
#endif
    auto remote = std::make_shared<BackendProviderRemote>(http, &store, std::move(deviceClock), linkCode);
    // Set before the provider is installed, so it never becomes current while the previous clock
    // is still in place.
    GameData::SetClock(remote->Clock());
    GameData::UseProvider(remote);
    engine::Log::Info("Backend: game server " + serverUrl + (remote->Registered() ? "" : " (new on this device)"));
}
