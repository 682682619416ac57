// Base of the interface components, so a canvas walk finds every part of a node in one pass.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class UIBehaviour : public Component {
  public:
    enum class Kind { RectTransform, Canvas, Graphic, CanvasGroup, Button, ScrollView };
    explicit UIBehaviour(Kind kind) : _kind(kind) {}
    Kind uiKind() const { return _kind; }

  private:
    Kind _kind;
};

} // namespace engine
