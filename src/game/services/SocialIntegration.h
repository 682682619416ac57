// Starts the social sign-in service and reports the app's activation to it.
#pragma once

#include "engine/core/Component.h"

class SocialIntegration : public engine::Component {
  public:
    void Awake() override;
    void InitCallback();
    void OnHideUnity(bool isGameShown) {}
};
