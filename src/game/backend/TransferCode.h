// Transfer codes as people type them: eight characters of an alphabet without look-alikes (no 0/O,
// 1/I/L), so a code read off one screen and typed on another is never mistaken. The server and the
// game read a typed code the same way: case, spaces and the dash do not matter.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace BackendCore::transfer_code {

inline constexpr std::string_view kAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t kLength = 8;

struct Typed {
    std::string code;          // the code's characters typed so far, upper case, at most kLength
    bool lookAlike = false;    // a 0, O, 1, I or L was typed: no code has one
    bool other = false;        // another character that is no part of a code was typed
};

// What a field keeps of typed text.
Typed Read(std::string_view typed);
// The code in its stored form, or none when the text cannot be one.
std::optional<std::string> Normalize(std::string_view typed);
// "ABCD-EFGH": two halves, easier to read out and type.
std::string Format(std::string_view code);

} // namespace BackendCore::transfer_code
