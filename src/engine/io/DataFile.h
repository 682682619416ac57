// Careful access to the files of the data folder, which anyone may have replaced: a pipe, a device,
// a directory or a huge file must never block, exhaust or crash the game.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

class DataFile {
  public:
    // Files kept by the game are far smaller; a bigger one is not the game's.
    static constexpr std::size_t DefaultMaxBytes = 16u * 1024 * 1024;

    enum class Kind { Missing, Regular, Other, Unknown };
    // What is at the path (following links), never blocking; Unknown when it cannot be told.
    static Kind KindOf(const std::string& path);

    // Leaves only a regular file (or nothing) at the path: anything else is moved aside to a free
    // numbered name ("<path>.not-a-file", ".not-a-file.2", ...) with a log line. False when
    // something that is not a regular file is still there (then the caller leaves the path alone).
    static bool MakeRoomForFile(const std::string& path);

    // The whole file, read without blocking; none (with a log line) when it is not a regular file,
    // cannot be read or is longer than maxBytes. A missing file is none without a line.
    static std::optional<std::string> Read(const std::string& path, std::size_t maxBytes = DefaultMaxBytes);

    // Moves a file aside to "<path><suffix>", then "<path><suffix>-2" ..., never replacing one; the
    // name used, or none.
    static std::optional<std::string> MoveAside(const std::string& path, const std::string& suffix);
};

} // namespace engine
