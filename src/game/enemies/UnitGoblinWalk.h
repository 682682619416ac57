// The goblin walker (also the armoured walker and the boss, with other template values).
#pragma once

#include "game/enemies/UnitGoblin.h"
#include "game/enemies/UnitKinds.h"

class UnitGoblinWalk : public UnitWalk<UnitGoblin> {};
