/*
 * Copies the records of an earlier browser save into the current store, once. The save's bytes
 * come from the page, are written to a temporary folder and opened there as a store, and the rows
 * the current store lacks are added. A failure on the way leaves its reason in why, which leads to
 * a warning and no imported rows.
 */
#include "app/OldBrowserSave.h"

#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/io/StoreFile.h"
#include "engine/platform/Browser.h"

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {
constexpr const char* kImportedKey = "KEY_OLD_SAVE_IMPORTED";

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}
} // namespace

void ImportOldBrowserSave(engine::SettingsStore& store) {
    std::string db, wal, why;
    const int found = engine::platform::page_store::TakeOldSave(db, wal, why);
    if (found == 0 || store.HasKey(kImportedKey)) return;
    std::map<std::string, engine::StoredValue> rows;
    if (found > 0) {
        // A copy in memory: SQLite may replay the journal into it, the browser's copy stays as it is.
        std::error_code ec;
        const fs::path dir = fs::temp_directory_path(ec) / "old-save";
        fs::remove_all(dir, ec);
        fs::create_directories(dir, ec);
        const fs::path file = dir / "settings.db";
        // The journal has to sit beside the database under the same name plus "-wal", where SQLite
        // looks for it; changes held only in the journal would otherwise be missing.
        if (!WriteFile(file, db) || (!wal.empty() && !WriteFile(dir / "settings.db-wal", wal))) {
            why = "it could not be copied";
        } else {
            engine::StoreFile old;
            const engine::StoreResult opened = old.Open(file.string());
            if (!old.MovedAside().empty())
                why = "it is damaged";
            else if (!opened && opened.status != engine::StoreStatus::ReadOnly)
                why = opened.reason;
            else if (const engine::StoreResult read = old.ReadAll(rows); !read)
                why = read.reason;
            old.Close();
        }
        fs::remove_all(dir, ec);
    }
    if (!why.empty() || found < 0) {
        engine::Log::Warning("Settings store: the earlier browser save cannot be read (" + why +
                             "); a new game starts, the earlier save is left as it was");
        // Whatever was read before a failure is dropped, so a partial save is not imported.
        rows.clear();
    }
    int imported = 0;
    for (auto& [key, value] : rows) {
        // A record the store already has wins over the old one.
        if (key == kImportedKey || store.HasKey(key)) continue;
        store.SetValue(key, std::move(value));
        ++imported;
    }
    // Set after a failed import as well, so an unreadable save is tried and warned about once, not
    // at each start.
    store.SetInt(kImportedKey, 1);
    if (why.empty())
        engine::Log::Info("Settings store: imported " + std::to_string(imported) +
                          " records from the earlier browser save");
}
