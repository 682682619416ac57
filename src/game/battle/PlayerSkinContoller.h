// Shows the hero model named after the hero's identifier and hides the others.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

class PlayerSkinContoller : public engine::Component {
  public:
    // Each object is named exactly after a hero identifier.
    std::vector<engine::Ref<engine::GameObject>> availableSkins;

    void Initialize(const std::string& heroId);
};
