// Faults of the disk under a settings store, made for real: a small tmpfs that fills up or is mounted
// read-only (root ignores file modes, so only a read-only mount makes a file unwritable), and another
// connection that holds the database's lock.
#pragma once

#include <sqlite3.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace store_faults {

// A tmpfs mounted over a folder for the life of the object. ok() is false where the machine does not
// allow mounting (not root); the tests that need it are skipped there.
class ScratchMount {
  public:
    ScratchMount(const std::filesystem::path& dir, const std::string& size) : _dir(dir), _size(size) {
        std::filesystem::create_directories(dir);
        _ok = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~ScratchMount() {
        if (_ok) ::umount2(_dir.c_str(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    bool ok() const { return _ok; }
    bool SetReadOnly(bool readOnly) {
        unsigned long flags = MS_REMOUNT;
        if (readOnly) flags |= MS_RDONLY;
        return ::mount(nullptr, _dir.c_str(), nullptr, flags, ("size=" + _size).c_str()) == 0;
    }
    // Writes a filler file until the disk is full; Free() removes it.
    void Fill() {
        std::ofstream f(_dir / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (f.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    void Free() {
        std::error_code ec;
        std::filesystem::remove(_dir / "filler", ec);
    }

  private:
    std::filesystem::path _dir;
    std::string _size;
    bool _ok = false;
};

// Another process's hold on the database: writers wait, and with everything = true readers too.
class Locker {
  public:
    Locker(const std::string& path, bool everything) {
        if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) return;
        if (everything) sqlite3_exec(_db, "PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr);
        _ok = sqlite3_exec(_db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK;
        // The first read takes the lock (in exclusive locking mode, for the whole file).
        if (_ok)
            _ok = sqlite3_exec(_db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) ==
                  SQLITE_OK;
    }
    ~Locker() { Release(); }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;
    bool ok() const { return _ok; }
    void Release() {
        if (!_db) return;
        sqlite3_exec(_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(_db);
        _db = nullptr;
    }

  private:
    sqlite3* _db = nullptr;
    bool _ok = false;
};

inline std::string FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

} // namespace store_faults
