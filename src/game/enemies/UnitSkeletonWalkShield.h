// The skeleton shield walker.
#pragma once

#include "game/enemies/UnitSkeletonWalk.h"

class UnitSkeletonWalkShield : public UnitWalkShield<UnitSkeletonWalk> {};
