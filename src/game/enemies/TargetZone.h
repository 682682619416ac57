// Trigger volumes on the battlefield that units react to by type.
#pragma once

#include "engine/core/Component.h"

enum class ZoneType : int {
    ZoneAttackCastle = 0,
    ZoneDialog = 1,
    ZoneFallDown = 2,
    ZoneKill = 3,
    ZoneShoot = 4
};

// On a trigger collider tagged "Zone".
class TargetZone : public engine::Component {
  public:
    ZoneType type = ZoneType::ZoneAttackCastle;
};
