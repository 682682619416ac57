// Turns a character model into a limp body that can be pushed, then lets it sink and removes it.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

class RagDollController : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Component> bipedIK; // any aiming rig; switched off with the animator
    engine::Ref<engine::Rigidbody> pushRb;
    std::vector<engine::Ref<engine::Collider>> colliders;
    std::vector<engine::Ref<engine::Rigidbody>> rbs;
    engine::Ref<engine::Renderer> mainRenderer;
    std::string layerOnActivate;

    // destroyTime 0 keeps the body for good.
    void ActivateRagDoll(engine::Vector3 force, float destroyTime);
    // The body drops through the ground, then goes.
    void PrepareToDestroy();
    void DestroyDelayed();

    bool activated() const { return _activated; }

    static constexpr float kSinkSeconds = 2.0f;
    // How long a body that nobody sees stays after going limp: into the next frame only.
    static constexpr float kUnseenSeconds = 1e-4f;

  private:
    bool _activated = false;
};
