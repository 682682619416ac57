// Plays against a game server: the remote provider, its way to the server and its clock.
#pragma once

#include "game/backend/BackendTime.h"

#include <memory>
#include <string>

namespace engine {
class SettingsStore;
}

// The provider initialisation keeps, over libcurl natively and the browser's fetch on the web; the
// game's clock follows the server's from then on.
// deviceClock: the wall clock of this device (never a virtual one: the server's time is real time).
void InstallRemoteBackend(const std::string& serverUrl, const std::string& linkCode, engine::SettingsStore& store,
                          std::shared_ptr<const BackendCore::IClock> deviceClock);
