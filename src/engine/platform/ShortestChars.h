// Shortest round-trip text of a float or double, laid out as std::to_chars does (the shorter of plain
// and scientific notation, plain on a tie). Stands in where the C++ library has no float to_chars.
#pragma once

#include <charconv>

namespace engine::platform {
std::to_chars_result ShortestChars(char* first, char* last, float value);
std::to_chars_result ShortestChars(char* first, char* last, double value);
} // namespace engine::platform
