// A thrown power-up: flies a 0.6-second arc from the camera's throw point to the drop point and acts
// on every target around it when it crosses z = 0.
#pragma once

#include "engine/core/Component.h"
#include "engine/util/Math.h"
#include "game/backend/GameDataScriptable.h"

#include <vector>

namespace engine {
class Rigidbody;
}
class BaseTarget;

class BasePowerUp : public engine::Component {
  public:
    static constexpr float FLIGHT_TIME = 0.6f;

    engine::Ref<engine::Rigidbody> rb;

    void Throw(engine::Vector3 target, const BackendCore::UpgradableItem& upgradableItem, int lvl);
    virtual void Initialize(const BackendCore::UpgradableItem& upgradableItem, int lvl) = 0;
    virtual void Activate();

    void Update() override;

    engine::Vector3 target() const { return _target; }
    bool activated() const { return _activated; }

  protected:
    // The owners of the damage points inside the sphere, each once, in the order first met.
    std::vector<BaseTarget*> GatherTargets(float range) const;
    static float PropertyValue(const BackendCore::UpgradableItem& item, const char* key, int lvl);

    engine::Vector3 _target{0.0f};
    bool _thrown = false;
    bool _activated = false;
};
