// A rig part's last turn about its z axis: the angle and the rotation that gave it. A part turned to
// the angle it was last turned to, and not turned by anyone since, keeps its rotation without
// working it out again (a wrist holds its angle for whole states, the hero's legs for whole battles).
#pragma once

#include "engine/core/Transform.h"

namespace content {

struct PartTurn {
    float degrees = 0.0f;
    engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool set = false;

    // Turns `t` to `degrees` with the rotation `make(degrees)`, unless it already stands there.
    template <typename Make> void Apply(engine::Transform& t, float to, Make make) {
        if (set && engine::math::SameBits(to, degrees) && engine::math::SameBits(t.localRotation(), rotation))
            return;
        t.SetLocalRotation(make(to));
        *this = {to, t.localRotation(), true};
    }
};

} // namespace content
