/*
 * Checks what sits at a path in the data folder, clears the way when it is not a file, and reads
 * files under a size limit. Making room classifies the path first and then renames an unsuitable
 * entry to a free name, so nothing is deleted. Reading does not rely on that classification: it
 * opens the path and examines the open descriptor. No state is kept between calls, and failures
 * come back as false or an empty optional.
 */
#include "engine/io/DataFile.h"

#include "engine/io/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <linux/fs.h>
#endif

namespace engine {

DataFile::Kind DataFile::KindOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            // A dangling link is still something in the way.
            struct stat link {};
            // lstat looks at the link itself, so it succeeds here when the link exists and only
            // its target is gone.
            if (::lstat(path.c_str(), &link) == 0) return Kind::Other;
            return Kind::Missing;
        }
        // A loop of links, a name too long: not a file the game can use.
        return errno == ELOOP ? Kind::Other : Kind::Unknown;
    }
    return S_ISREG(st.st_mode) ? Kind::Regular : Kind::Other;
}

std::optional<std::string> DataFile::MoveAside(const std::string& path, const std::string& suffix) {
    // For path "save" and suffix ".bad" the names tried are "save.bad", "save.bad-2" and so on up
    // to "save.bad-999".
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = n == 1 ? path + suffix : path + suffix + "-" + std::to_string(n);
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(RENAME_NOREPLACE)
        // The kernel checks the name and renames in one step. A taken name leads to the next
        // number; only EINVAL and ENOSYS, meaning the flag or the call is not supported, fall
        // through to the portable way below.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
#endif
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (std::rename(path.c_str(), aside.c_str()) == 0) return aside;
        return std::nullopt;
    }
    return std::nullopt;
}

bool DataFile::MakeRoomForFile(const std::string& path) {
    const Kind kind = KindOf(path);
    // KindOf follows links, so a link to a regular file stays where it is.
    if (kind == Kind::Missing || kind == Kind::Regular) return true;
    if (kind == Kind::Unknown) {
        Log::Error("Data folder: " + path + " cannot be looked at (" + std::strerror(errno) +
                   "); left alone");
        return false;
    }
    if (const auto aside = MoveAside(path, ".not-a-file")) {
        Log::Error("Data folder: " + path + " is not a regular file; moved aside to " + *aside);
        return true;
    }
    Log::Error("Data folder: " + path + " is not a regular file and cannot be moved aside (" +
               std::strerror(errno) + "); left alone");
    return false;
}

std::optional<std::string> DataFile::Read(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so a pipe without a writer answers at once instead of stopping the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            Log::Error("Data folder: " + path + " cannot be read (" + std::strerror(errno) + ")");
        return std::nullopt;
    }
    // Asking the descriptor, not the path, ties the check to the very file that is read below.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Log::Error("Data folder: " + path + " is not a regular file; ignored");
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        Log::Error("Data folder: " + path + " holds " + std::to_string(st.st_size) +
                   " bytes, more than the " + std::to_string(maxBytes) + " it may; ignored");
        return std::nullopt;
    }
    std::string text;
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // One byte more than allowed tells a file that grows while it is read.
    char extra = 0;
    // Fills the buffer to the size fstat gave, then probes one byte at a time until end of file.
    // With 3 bytes and a limit of 3, a fourth byte is refused; with a limit of 10 it is appended.
    for (;;) {
        char* at = got < text.size() ? text.data() + got : &extra;
        const std::size_t want = got < text.size() ? text.size() - got : 1;
        const ssize_t n = ::read(fd, at, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first because close may overwrite errno.
            const int err = errno;
            ::close(fd);
            Log::Error("Data folder: " + path + " cannot be read (" + std::strerror(err) + ")");
            return std::nullopt;
        }
        if (n == 0) break;
        if (got >= text.size()) {
            if (text.size() + 1 > maxBytes) {
                ::close(fd);
                Log::Error("Data folder: " + path + " grows past the " + std::to_string(maxBytes) +
                           " bytes it may hold; ignored");
                return std::nullopt;
            }
            text.push_back(extra);
            ++got;
            continue;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file that shrank meanwhile ends early; this cuts off the unread zero bytes.
    text.resize(got);
    return text;
}

} // namespace engine
