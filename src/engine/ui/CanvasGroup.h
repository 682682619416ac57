// Fades and locks a whole branch of the interface: alpha multiplies, and interactable / blocksRaycasts
// are and-ed with the groups above unless ignoreParentGroups is set.
#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine {

class CanvasGroup : public UIBehaviour {
  public:
    CanvasGroup() : UIBehaviour(Kind::CanvasGroup) {}

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

} // namespace engine
