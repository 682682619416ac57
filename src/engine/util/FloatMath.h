// Float trigonometry that gives the same bits on every build and platform. The C libraries differ in
// the last bit of sinf, cosf, tanf, atan2f, asinf and acosf (glibc and the browser's musl disagree on
// about one input in a hundred), and a battle replays from a seed only if physics and game code see
// the same numbers. The program calls these by name (Box2D through Box2DMath.h, glm's rotations
// through Math.h); expf, powf, logf and sqrtf already agree and are left to the library.
#pragma once

#include "engine/util/FloatPolicy.h"

// Spelled out, not nested: Box2D, which includes this through Box2DMath.h, is compiled as C++11.
namespace engine {
namespace fmath {

float Sin(float x);
float Cos(float x);
namespace detail {
void SinCosNonZero(float x, float& s, float& c);
}
// Zero, which rotations about one axis ask for all the time, is answered here without the call: what
// the series give for it, sign included.
inline void SinCos(float x, float& s, float& c) {
    if (x == 0.0f) {
        s = x;
        c = 1.0f;
        return;
    }
    detail::SinCosNonZero(x, s, c);
}
float Tan(float x);
float Atan(float x);
float Atan2(float y, float x);
float Asin(float x);
float Acos(float x);

} // namespace fmath
} // namespace engine
