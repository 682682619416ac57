// Durable key-value settings over SQLite: one table prefs(key, value) using SQLite's own types.
#pragma once

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    // An in-memory store until Open() succeeds, so code never has to check for a store.
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens or creates the database file. A file that is not a readable database is kept
    // beside it (renamed to "<path>.corrupt") and a fresh store is created in its place.
    bool Open(const std::string& path);
    void Close();
    const std::string& Path() const { return _path; }

    // Getters return the fallback when the key is missing or holds another type.
    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    // Every write is durable when it returns.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes are already durable; kept for callers that flush explicitly.
    void Save() {}

    // The store the game uses; the app opens it in the data dir.
    static SettingsStore& Main();

private:
    bool OpenDatabase(const std::string& path);
    bool Prepare();
    void Finalize();
    sqlite3_stmt* Select(const std::string& key) const;

    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    std::string _path;
};

} // namespace engine
