// Layer names and the layer collision matrix, shared by every world of the process.
#include "engine/physics/Layers.h"

#include "engine/io/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <array>

namespace engine {

namespace {
constexpr int kLayers = LayerMask::MaxLayers;

// A static inside a function is built on first use, so other static initializers can call this in
// any order.
std::array<std::string, kLayers>& Names() {
    static std::array<std::string, kLayers> names = [] {
        std::array<std::string, kLayers> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

// Row a has bit b set when layers a and b collide. It starts with all 16 bits set, so everything
// collides.
std::array<std::uint16_t, kLayers>& Matrix() {
    static std::array<std::uint16_t, kLayers> m = [] {
        std::array<std::uint16_t, kLayers> all;
        all.fill(0xFFFF);
        return all;
    }();
    return m;
}

// Goes up with each change to the matrix, so code that remembers the number can tell that it has
// changed.
std::uint32_t g_matrixVersion = 1;

bool ValidLayer(int layer) { return layer >= 0 && layer < kLayers; }
} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayers; ++i)
        if (Names()[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return ValidLayer(layer) ? Names()[static_cast<std::size_t>(layer)] : std::string();
}

// Sets one bit per layer: layers 0 and 2 give 1 | 4 = 5. Unknown names are skipped with a warning,
// so the mask can end up 0.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Warning(Log::Format("LayerMask: no layer named '{0}'", name));
            continue;
        }
        mask |= 1 << layer;
    }
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (!ValidLayer(layer)) {
        Log::Error(Log::Format("LayerMask: layer {0} is outside 0..15", layer));
        return false;
    }
    // Giving a layer its own name again is allowed. An empty name is never found, so several
    // layers can be cleared this way.
    const int existing = NameToLayer(name);
    if (existing >= 0 && existing != layer) {
        Log::Error(Log::Format("LayerMask: the name '{0}' already belongs to layer {1}", name, existing));
        return false;
    }
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
    return true;
}

void LayerMask::ResetNames() {
    for (auto& n : Names())
        n.clear();
    Names()[0] = "Default";
}

// Writes both rows so that the matrix stays symmetric and the order of the layers does not matter.
// Ignoring 1 and 3 on a full matrix clears bit 3 in row 1 (0xFFF7) and bit 1 in row 3 (0xFFFD).
// With a equal to b, both references name the same row and bit.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error(Log::Format("Physics: layers {0} and {1} must be within 0..15", a, b));
        return;
    }
    auto& m = Matrix();
    const auto bitA = static_cast<std::uint16_t>(1u << a), bitB = static_cast<std::uint16_t>(1u << b);
    auto& rowA = m[static_cast<std::size_t>(a)];
    auto& rowB = m[static_cast<std::size_t>(b)];
    if (ignore) {
        rowA = static_cast<std::uint16_t>(rowA & ~bitB);
        rowB = static_cast<std::uint16_t>(rowB & ~bitA);
    } else {
        rowA = static_cast<std::uint16_t>(rowA | bitB);
        rowB = static_cast<std::uint16_t>(rowB | bitA);
    }
    ++g_matrixVersion;
}

// An invalid layer counts as ignored, because LayersCollide returns false for it.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !physics_detail::LayersCollide(a, b); }

int Physics::GetLayerCollisionMask(int layer) {
    return ValidLayer(layer) ? Matrix()[static_cast<std::size_t>(layer)] : 0;
}

// Makes all layers collide again and raises the version even if nothing was ignored.
void Physics::ResetLayerCollisions() {
    Matrix().fill(0xFFFF);
    ++g_matrixVersion;
}

namespace physics_detail {
std::uint32_t LayerMatrixVersion() { return g_matrixVersion; }
bool LayersCollide(int a, int b) {
    // The range check also keeps the shift and the index below valid.
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (Matrix()[static_cast<std::size_t>(a)] & (1u << b)) != 0;
}
std::uint32_t LayersCollidingWith(int a) {
    return ValidLayer(a) ? static_cast<std::uint32_t>(Matrix()[static_cast<std::size_t>(a)]) : 0u;
}
} // namespace physics_detail

} // namespace engine
