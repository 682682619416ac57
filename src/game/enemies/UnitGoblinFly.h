// The goblin balloon flyer (also the armoured flyer).
#pragma once

#include "game/enemies/UnitGoblin.h"
#include "game/enemies/UnitKinds.h"

class UnitGoblinFly : public UnitFly<UnitGoblin> {};
