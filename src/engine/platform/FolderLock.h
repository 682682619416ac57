// One process at a time per data folder: an exclusive lock on a file in it, held while the object
// lives. The browser keeps one tab at a time by its own means, so there the lock always holds.
#pragma once

#include <string>

namespace engine::platform {

class FolderLock {
  public:
    enum class State { Held, Taken, Failed };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on "<folder>/bowkeep.lock" without waiting. Taken: another process holds it.
    // Failed: the lock file cannot be made (a read-only folder): the store then reports that itself.
    State Acquire(const std::string& folder);
    void Release();
    const std::string& Error() const { return _error; }

  private:
    int _fd = -1;
    std::string _error;
};

} // namespace engine::platform
