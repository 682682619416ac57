// Registration of renderers with the engine they live in.
#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"

#include <unordered_map>

namespace engine {

// Creates the lists on first request. The null pointer is a key too, and references into the map
// stay valid as engines are added.
RenderLists& RenderLists::For(const Engine* engine) {
    static std::unordered_map<const Engine*, RenderLists> lists;
    return lists[engine];
}

void Renderer::OnEnable() {
    // Remembered so OnDisable searches the same lists even if another engine is current by then.
    _registeredIn = Engine::TryCurrent();
    RenderLists::Add(RenderLists::For(_registeredIn).renderers, static_cast<Renderer*>(this));
}

void Renderer::OnDisable() {
    RenderLists::Remove(RenderLists::For(_registeredIn).renderers, static_cast<Renderer*>(this));
    _registeredIn = nullptr;
}

} // namespace engine
