// The skeleton balloon flyer (also the armoured flyer).
#pragma once

#include "game/enemies/UnitKinds.h"
#include "game/enemies/UnitSkeleton.h"

class UnitSkeletonFly : public UnitFly<UnitSkeleton> {};
