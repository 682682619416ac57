#pragma once

namespace engine {
class SettingsStore;
}

// Carries over, once, the progress that earlier browser versions kept in a settings.db of their own:
// its rows go into the store where the store has no value yet. An unreadable file is logged and
// the game starts afresh; the earlier file itself is never changed.
void ImportOldBrowserSave(engine::SettingsStore& store);
