// Plays against a game server: the remote provider, its way to the server and its clock.
#pragma once

#include <string>

namespace engine {
class SettingsStore;
}

// The provider initialisation keeps, over libcurl natively and the browser's fetch on the web; the
// game's clock follows the server's from then on.
void InstallRemoteBackend(const std::string& serverUrl, const std::string& linkCode, engine::SettingsStore& store);
