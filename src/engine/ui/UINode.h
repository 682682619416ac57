// Internal: the interface parts of one object, found in one pass over its components.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Button;
class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;
class ScrollView;

struct UINode {
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    Button* button = nullptr;
    ScrollView* scroll = nullptr;

    static UINode Of(const GameObject* go);
};

} // namespace engine
