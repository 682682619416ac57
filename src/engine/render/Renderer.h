// Base of everything drawn in the world (shapes, text, particles), the screen-space layer interface the
// interface toolkit's canvases implement, and the per-engine lists the render system draws from.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Geometry.h"

#include <vector>

namespace engine {

class Camera;
class Engine;
class Painter;

class Renderer : public Component {
  public:
    // Drawn by sortingLayer, then sortingOrder, then far z before near z, then creation order.
    int sortingLayer = 0;
    int sortingOrder = 0;

    // worldToScreen maps world x-y to game screen pixels of the main camera.
    virtual void Draw(Painter& painter, const Affine2D& worldToScreen) = 0;

    void OnEnable() override;
    void OnDisable() override;

  private:
    Engine* _registeredIn = nullptr;
};

// Drawn after the world, in screen pixels (canvases).
class ScreenLayer {
  public:
    virtual ~ScreenLayer() = default;
    virtual int screenSortingOrder() const = 0;
    virtual void DrawScreen(Painter& painter) = 0;
};

// What one engine draws; components enter while enabled.
struct RenderLists {
    std::vector<Renderer*> renderers;
    std::vector<Camera*> cameras;
    std::vector<ScreenLayer*> screens;

    static RenderLists& For(const Engine* engine);
    template <typename T> static void Add(std::vector<T*>& list, T* item) { list.push_back(item); }
    template <typename T> static void Remove(std::vector<T*>& list, T* item) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
};

} // namespace engine
