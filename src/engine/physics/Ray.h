// The ray type lives with the math helpers so rendering and physics share one.
#pragma once

#include "engine/util/Ray.h"
