// The goblin shield walker.
#pragma once

#include "game/enemies/UnitGoblinWalk.h"

class UnitGoblinWalkShield : public UnitWalkShield<UnitGoblinWalk> {};
