// The camera's screen rays use the engine's one ray type, shared with the physics layer.
#pragma once

#include "engine/util/Ray.h"
