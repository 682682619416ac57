// Hex colour parsing.
#include "engine/render/Color.h"

#include "engine/io/Log.h"

#include <string>

namespace engine {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

Color Color::Hex(std::string_view hex, float alpha) {
    std::string_view h = hex;
    if (!h.empty() && h.front() == '#') h.remove_prefix(1);
    int v[4] = {0, 0, 0, 255};
    bool good = h.size() == 6 || h.size() == 8;
    // The even length checked above guarantees that h[i + 1] exists. Each pair of digits is one
    // channel, so "FF8000" gives 255, 128, 0.
    for (std::size_t i = 0; good && i < h.size(); i += 2) {
        const int hi = HexDigit(h[i]), lo = HexDigit(h[i + 1]);
        if (hi < 0 || lo < 0)
            good = false;
        else
            v[i / 2] = hi * 16 + lo;
    }
    if (!good) {
        Log::Error("Color: cannot read '" + std::string(hex) + "' as #RRGGBB");
        return Magenta();
    }
    // Alpha digits in the text win over the alpha argument, which counts only for the six-digit
    // form.
    const float a = h.size() == 8 ? static_cast<float>(v[3]) / 255.0f : alpha;
    return RGB8(v[0], v[1], v[2], a);
}

} // namespace engine
