// The skeleton walker (also the armoured walker and the boss, with other template values).
#pragma once

#include "game/enemies/UnitKinds.h"
#include "game/enemies/UnitSkeleton.h"

class UnitSkeletonWalk : public UnitWalk<UnitSkeleton> {};
