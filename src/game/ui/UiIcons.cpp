/*
 * Keeps a process-wide map from icon names to drawing functions and runs the matching one on an
 * image's mesh.
 */
#include "game/ui/UiIcons.h"

#include "engine/io/Log.h"

#include <unordered_map>

namespace {
std::unordered_map<std::string, UiIcons::Builder>& Registry() {
    // Built on first use, so registration does not depend on the initialization order of globals.
    static std::unordered_map<std::string, UiIcons::Builder> registry;
    return registry;
}
} // namespace

void UiIcons::Register(const std::string& name, Builder builder) { Registry()[name] = std::move(builder); }

bool UiIcons::Has(const std::string& name) { return Registry().count(name) > 0; }

bool UiIcons::Apply(engine::Image* image, const std::string& name) {
    if (!image) return false;
    auto it = Registry().find(name);
    image->shape = engine::ImageShape::Mesh;
    // Cleared before drawing, so the previous icon does not remain under the new art or the
    // placeholder.
    image->mesh.Clear();
    if (it == Registry().end() || !it->second) {
        engine::Log::Error("Icon not found: " + name);
        image->mesh.AddCircle(engine::Vector2(0.5f), 0.3f, engine::Color(1, 1, 1, 0.35f));
        return false;
    }
    it->second(image->mesh);
    return true;
}

void UiIcons::ResetForTests() { Registry().clear(); }
