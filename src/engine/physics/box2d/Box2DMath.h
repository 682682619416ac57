// Included before every file that compiles Box2D's code (its sources, and ours that use its inline
// rotations): the float trigonometry Box2D calls by the C library's names goes to fmath instead, so
// a rotation has the same bits on every platform whatever its C library rounds.
#pragma once

#include "engine/util/FloatMath.h"
#include "engine/util/FloatPolicy.h"

// The library's declarations first, so that the names below only rename calls.
#include <cmath>
#include <math.h>

#define sinf(x) ::engine::fmath::Sin(x)
#define cosf(x) ::engine::fmath::Cos(x)
#define tanf(x) ::engine::fmath::Tan(x)
#define atanf(x) ::engine::fmath::Atan(x)
#define atan2f(y, x) ::engine::fmath::Atan2(y, x)
#define asinf(x) ::engine::fmath::Asin(x)
#define acosf(x) ::engine::fmath::Acos(x)
