// RGBA colour with float channels in 0..1, and hex parsing for the palettes of the art direction.
#pragma once

#include "engine/util/Math.h"

#include <cstdint>
#include <string_view>

namespace engine {

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // "#RRGGBB" or "#RRGGBBAA" (the '#' is optional). A malformed text logs an error and gives magenta.
    static Color Hex(std::string_view hex, float alpha = 1.0f);
    static constexpr Color RGB8(int r, int g, int b, float alpha = 1.0f) {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, alpha};
    }
    static Color Lerp(Color a, Color b, float t) {
        t = math::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Magenta() { return {1, 0, 1, 1}; }
};

// 8-bit channels as the rasteriser stores them.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    static Color32 From(Color c) {
        auto q = [](float v) { return static_cast<std::uint8_t>(math::Clamp01(v) * 255.0f + 0.5f); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    constexpr bool operator==(const Color32&) const = default;
};

} // namespace engine
