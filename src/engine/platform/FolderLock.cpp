#include "engine/platform/FolderLock.h"

#if !defined(__EMSCRIPTEN__)
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace engine::platform {

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
#if !defined(__EMSCRIPTEN__)
    if (_fd >= 0) ::close(_fd); // closing drops the lock
#endif
    _fd = -1;
}

FolderLock::State FolderLock::Acquire(const std::string& folder) {
    Release();
    _error.clear();
#if defined(__EMSCRIPTEN__)
    (void)folder;
    return State::Held;
#else
    const std::string path = folder + "/bowkeep.lock";
    // Never blocks, never follows a link planted in its place.
    _fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    // A lock file left by another user can still be locked through a descriptor for reading.
    if (_fd < 0 && (errno == EACCES || errno == EROFS))
        _fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (_fd < 0) {
        _error = path + ": " + std::strerror(errno);
        return State::Failed;
    }
    struct stat st {};
    if (::fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        _error = path + ": not a regular file";
        Release();
        return State::Failed;
    }
    if (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        Release();
        if (err == EWOULDBLOCK) return State::Taken;
        _error = path + ": " + std::strerror(err);
        return State::Failed;
    }
    return State::Held;
#endif
}

} // namespace engine::platform
