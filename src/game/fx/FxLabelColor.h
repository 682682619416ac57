// The named colours of floating labels, as the effect configuration lists them.
#pragma once

#include "engine/render/Color.h"

enum class FxLabelColorType : int { Yellow = 0, Blue = 1, White = 2, Red = 3, Green = 4 };

struct FxLabelColor {
    FxLabelColorType Type = FxLabelColorType::Yellow;
    engine::Color color = engine::Color::White();
};
