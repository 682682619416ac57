// Colour lookup of the effect configuration.
#include "game/fx/FxConfigScriptable.h"

#include "engine/io/Log.h"

// Scans the whole list instead of stopping at the first hit, so that duplicates are noticed. The
// pointer is dereferenced only when exactly one entry matched; two entries for Red give matches =
// 2 and therefore magenta.
engine::Color FxConfigScriptable::GetColor(FxLabelColorType type) const {
    const FxLabelColor* found = nullptr;
    int matches = 0;
    for (const FxLabelColor& entry : fxColors) {
        if (entry.Type != type) continue;
        found = &entry;
        ++matches;
    }
    if (matches == 0) {
        engine::Log::Error("COLOR NOT FOUND!");
        return engine::Color::Magenta();
    }
    if (matches > 1) {
        engine::Log::Error(engine::Log::Format("FxConfig: label colour {0} is listed {1} times",
                                               static_cast<int>(type), matches));
        return engine::Color::Magenta();
    }
    return found->color;
}
