// A two-hands-plus-look-at aiming rig with blendable weights; the vector art reads the weights to
// pose the arms (an archer's draw, a walker holding its shield or flag).
#pragma once

#include "engine/core/Component.h"

struct LimbSolver {
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
};

class LimbAimRig : public engine::Component {
  public:
    LimbSolver rightHand;
    LimbSolver leftHand;
    LimbSolver lookAt; // position weight only

    // The five weights at once (the archer's draw and relax blends).
    void SetAllWeights(float weight) {
        rightHand = {weight, weight};
        leftHand = {weight, weight};
        lookAt.positionWeight = weight;
    }
};
