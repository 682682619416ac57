// Shortest round-trip float and double text; the digits come from double-conversion.
#include "engine/platform/ShortestChars.h"

#include <double-conversion/double-to-string.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Keeps the std::to_chars contract: on success ptr is one past the last character and no
// terminating zero is written; if the text does not fit, nothing is written and ptr is last.
std::to_chars_result Copy(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

std::string Layout(double value, bool negative, const char* digits, int length, int point) {
    std::string plain = negative ? "-" : "";
    std::string scientific = plain;
    if (point <= 0) {
        plain += "0.";
        plain.append(static_cast<std::size_t>(-point), '0');
        plain.append(digits, static_cast<std::size_t>(length));
    } else if (point > length) {
        // Of the integers as short that read back the same, the value itself is the closest, and
        // printf's %.0f spells it out exactly.
        char whole[400];
        // The largest double has 309 integer digits, so the buffer is big enough. The sign is
        // already in plain, hence the absolute value.
        std::snprintf(whole, sizeof whole, "%.0f", value < 0 ? -value : value);
        plain += whole;
    } else if (point == length) {
        plain.append(digits, static_cast<std::size_t>(length));
    } else {
        plain.append(digits, static_cast<std::size_t>(point));
        plain += '.';
        plain.append(digits + point, static_cast<std::size_t>(length - point));
    }
    scientific += digits[0];
    if (length > 1) {
        scientific += '.';
        scientific.append(digits + 1, static_cast<std::size_t>(length - 1));
    }
    const int exponent = point - 1;
    scientific += exponent < 0 ? "e-" : "e+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) scientific += '0';
    scientific += std::to_string(magnitude);
    // 100000 becomes "1e+05" (5 characters against 6), while 10000 ties at 5 and stays plain.
    return scientific.size() < plain.size() ? scientific : plain;
}

std::to_chars_result Shortest(char* first, char* last, double value, bool single) {
    using double_conversion::DoubleToStringConverter;
    // DoubleToAscii takes finite values only, so these cases leave first. signbit is needed for
    // NaN and -0.0, which do not compare as less than zero.
    if (std::isnan(value)) return Copy(first, last, std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value)) return Copy(first, last, value < 0 ? "-inf" : "inf");
    if (value == 0.0) return Copy(first, last, std::signbit(value) ? "-0" : "0");
    char digits[DoubleToStringConverter::kBase10MaximalLength + 1];
    bool negative = false;
    int length = 0;
    int point = 0;
    // The single mode finds the fewest digits that read back as the same float. Without it 0.1f,
    // widened to double, would print as 0.10000000149011612.
    DoubleToStringConverter::DoubleToAscii(
        value, single ? DoubleToStringConverter::SHORTEST_SINGLE : DoubleToStringConverter::SHORTEST, 0,
        digits, sizeof digits, &negative, &length, &point);
    return Copy(first, last, Layout(value, negative, digits, length, point));
}

} // namespace

namespace engine::platform {
std::to_chars_result ShortestChars(char* first, char* last, float value) {
    return Shortest(first, last, value, true);
}
std::to_chars_result ShortestChars(char* first, char* last, double value) {
    return Shortest(first, last, value, false);
}
} // namespace engine::platform
