#include "engine/io/Log.h"

#include <charconv>
#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {

namespace {
constexpr std::size_t kMaxCaptured = 20000;

struct LogState {
    std::mutex mutex;
    std::deque<LogLine> lines;
    std::FILE* file = nullptr;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[ERROR] ";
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
    if (s.lines.size() > kMaxCaptured) s.lines.pop_front();
    const char* prefix = Prefix(level);
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
        std::fflush(s.file);
    }
}

bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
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
        out += pattern[i];
    }
    return out;
}

std::string Log::ToText(float v) {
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
