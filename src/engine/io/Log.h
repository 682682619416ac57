// Log lines to stderr and <data-dir>/bowkeep.log; the lines of the run are kept so tests can read them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Opens (appends to) the log file; lines written before are kept in memory only. A file that has
    // grown past the rotation size becomes "<path>.1" (replacing the older one) and a new one is
    // started, at opening and while running. A write that fails (a full disk) is dropped.
    static bool OpenFile(const std::string& path);
    static void SetRotateBytes(long long bytes);
    static constexpr long long DefaultRotateBytes = 1024 * 1024;
    static void CloseFile();
    // Silences stderr (the lines are still captured and written to the file).
    static void SetEcho(bool toStderr);

    // Captured lines of this run, oldest first (bounded; the oldest are dropped first).
    static std::vector<LogLine> Lines();
    static void ClearCaptured();
    static bool Contains(std::string_view text, LogLevel level = LogLevel::Error);
    static int Count(std::string_view text, LogLevel level = LogLevel::Error);

    // Replaces {0}, {1}, ... with the arguments, the way the game's fixed texts are written.
    template <typename... Args> static std::string Format(std::string_view pattern, const Args&... args) {
        const std::string values[] = {ToText(args)..., std::string()};
        return FormatArgs(pattern, values, sizeof...(Args));
    }

  private:
    static std::string FormatArgs(std::string_view pattern, const std::string* values, std::size_t count);
    static std::string ToText(const std::string& s) { return s; }
    static std::string ToText(std::string_view s) { return std::string(s); }
    static std::string ToText(const char* s) { return s ? s : ""; }
    static std::string ToText(bool v) { return v ? "True" : "False"; }
    static std::string ToText(int v) { return std::to_string(v); }
    static std::string ToText(long v) { return std::to_string(v); }
    static std::string ToText(long long v) { return std::to_string(v); }
    static std::string ToText(unsigned v) { return std::to_string(v); }
    static std::string ToText(unsigned long v) { return std::to_string(v); }
    static std::string ToText(unsigned long long v) { return std::to_string(v); }
    static std::string ToText(float v);
    static std::string ToText(double v);
};

} // namespace engine
