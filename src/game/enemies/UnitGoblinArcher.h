// The goblin archer (also the armoured archer).
#pragma once

#include "game/enemies/UnitGoblin.h"
#include "game/enemies/UnitKinds.h"

class UnitGoblinArcher : public UnitArcher<UnitGoblin> {};
