// Named physics layers (at most 16) and the project-wide matrix of which layers collide.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// A set of layers as bits (bit n = layer n); converts to and from int like the editor's field.
struct LayerMask {
    static constexpr int MaxLayers = 16;

    int value = 0;
    LayerMask() = default;
    LayerMask(int bits) : value(bits) {}
    operator int() const { return value; }
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Bits of the named layers; unknown names are logged and left out.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <typename... Names> static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
    // Names a layer (0..15); an empty name clears it. Layer 0 is "Default" unless renamed.
    static bool SetLayerName(int layer, std::string name);
    // Back to the start-up names (tests).
    static void ResetNames();
};

} // namespace engine
