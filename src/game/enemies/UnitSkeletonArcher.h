// The skeleton archer (also the armoured archer).
#pragma once

#include "game/enemies/UnitKinds.h"
#include "game/enemies/UnitSkeleton.h"

class UnitSkeletonArcher : public UnitArcher<UnitSkeleton> {};
