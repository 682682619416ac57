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
    // The frame sorts what it draws by a full key (down to the instance id), so the list's own order
    // means nothing: the last entry takes the place of the one that goes, which spares moving the rest
    // of a list of thousands each time a part of a unit goes away.
    std::vector<Renderer*>& list = RenderLists::For(_registeredIn).renderers;
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i] == this) {
            list[i] = list.back();
            list.pop_back();
            break;
        }
    }
    _registeredIn = nullptr;
}

} // namespace engine
