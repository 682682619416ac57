/*
 * Collects log lines in memory and passes them on to stderr and a log file. Every public call
 * works on one shared LogState under its mutex, so lines from several threads come out whole and
 * in one order. Write() is the centre: it captures the line first, then echoes it, then appends it
 * to the file, rotating or retrying that file as needed. OpenLocked() does every open, whether the
 * first, after a rotation or after a failure. The formatting helpers at the end touch no shared
 * state.
 */
#include "engine/io/Log.h"

#include "engine/io/DataFile.h"

#include <charconv>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
constexpr std::size_t kMaxCaptured = 20000;

struct LogState {
    std::mutex mutex;
    std::deque<LogLine> lines;
    std::FILE* file = nullptr;
    std::string path;
    long long bytes = 0; // in the file so far
    long long rotateBytes = Log::DefaultRotateBytes;
    int retryIn = 0; // lines until a failed file is opened again
    bool echo = true;
};

// With the lock held.
void OpenLocked(LogState& s) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(s.path, ec);
    // With the default limit a file of 1048576 bytes is set aside, while one of 1048575 is
    // appended to.
    if (!ec && static_cast<long long>(size) >= s.rotateBytes) {
        std::filesystem::rename(s.path, s.path + ".1", ec);
        if (ec) std::filesystem::remove(s.path, ec); // cannot keep it aside: start afresh
    }
    s.file = nullptr;
    // Never blocks on a pipe put in the file's place, and writes nothing into a device.
    const int fd = ::open(s.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) s.file = ::fdopen(fd, "a");
    // fdopen takes over the descriptor when it succeeds, so it is closed by hand only when no
    // stream was made.
    if (!s.file && fd >= 0) ::close(fd);
    s.bytes = 0;
    if (!s.file) s.retryIn = 100;
    if (s.file) {
        // Appending continues after old content, so the count starts from the real size rather
        // than from zero.
        const auto now = std::filesystem::file_size(s.path, ec);
        s.bytes = ec ? 0 : static_cast<long long>(now);
    }
}

LogState& State() {
    // Built on first use, so logging works even from the constructors of other static objects.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "[info] ";
    case LogLevel::Warning:
        return "[warning] ";
    case LogLevel::Error:
        return "[ERROR] ";
    }
    return "";
}
} // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.push_back({level, std::string(text)});
    // The 20001st line pushes out the first, which bounds memory in a long run.
    if (s.lines.size() > kMaxCaptured) s.lines.pop_front();
    const char* prefix = Prefix(level);
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    if (!s.file && !s.path.empty() && s.retryIn > 0) {
        // The file failed earlier: try again now and then, the disk may have room again.
        if (--s.retryIn > 0) return;
        OpenLocked(s);
        if (!s.file) s.retryIn = 100;
    }
    if (s.file) {
        const int n = std::fprintf(s.file, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
        if (n < 0 || std::fflush(s.file) != 0) {
            // A full disk never stops the game: the line stays in memory, the file is tried again later.
            std::fclose(s.file);
            s.file = nullptr;
            s.retryIn = 100;
            return;
        }
        // The count includes prefix and newline: "[info] hi" adds 10 bytes.
        s.bytes += n;
        if (s.bytes >= s.rotateBytes) {
            std::fclose(s.file);
            s.file = nullptr;
            OpenLocked(s);
        }
    }
}

bool Log::OpenFile(const std::string& path) {
    // Done before taking the lock: the mutex is not recursive, so anything logged while holding it
    // would deadlock.
    DataFile::MakeRoomForFile(path);
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path = path;
    OpenLocked(s);
    return s.file != nullptr;
}

void Log::SetRotateBytes(long long bytes) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.rotateBytes = bytes > 0 ? bytes : DefaultRotateBytes;
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    // An empty path is what keeps Write() from reopening the file after a close.
    s.path.clear();
    s.bytes = 0;
    s.retryIn = 0;
}

void Log::SetEcho(bool toStderr) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = toStderr;
}

std::vector<LogLine> Log::Lines() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return {s.lines.begin(), s.lines.end()};
}

void Log::ClearCaptured() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

int Log::Count(std::string_view text, LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int n = 0;
    for (const auto& line : s.lines)
        if (line.level == level && line.text == text) ++n;
    return n;
}

bool Log::Contains(std::string_view text, LogLevel level) { return Count(text, level) > 0; }

// Works in one pass, so braces inside an inserted value are not expanded. "{0} of {1}" with 3 and
// 5 gives "3 of 5"; "{}", "{x}" and an index without an argument stay as written.
std::string Log::FormatArgs(std::string_view pattern, const std::string* values, std::size_t count) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            std::size_t close = pattern.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                std::size_t index = 0;
                auto [ptr, ec] = std::from_chars(pattern.data() + i + 1, pattern.data() + close, index);
                if (ec == std::errc() && ptr == pattern.data() + close && index < count) {
                    out += values[index];
                    i = close;
                    continue;
                }
            }
        }
        // Copies just this character and scans on from the next, so "{{0}" still has its inner {0}
        // replaced.
        out += pattern[i];
    }
    return out;
}

std::string Log::ToText(float v) {
    // Formatted as a float, not widened to double, so 0.1f gives "0.1" and not
    // 0.10000000149011612.
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ec == std::errc() ? ptr : buf);
}

std::string Log::ToText(double v) {
    char buf[40];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ec == std::errc() ? ptr : buf);
}

} // namespace engine
