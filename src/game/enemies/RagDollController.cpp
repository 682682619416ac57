#include "game/enemies/RagDollController.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/physics/Layers.h"

void RagDollController::ActivateRagDoll(engine::Vector3 force, float destroyTime) {
    _activated = true;
    if (bipedIK) bipedIK->SetEnabled(false);
    if (animator) animator->SetEnabled(false);
    const engine::Engine* e = engine::Engine::TryCurrent();
    if (destroyTime > 0.0f && e && !e->presentationShown()) {
        // A body that only lies there to be seen: it goes without ever falling. It lives into the
        // next frame, so what it does in its first frame limp happens as in a drawn run.
        engine::Destroy(gameObject(), kUnseenSeconds);
        return;
    }
    for (auto& c : colliders)
        if (c) c->SetEnabled(true);
    for (auto& rb : rbs)
        if (rb) rb->SetIsKinematic(false);
    if (pushRb && glm::dot(force, force) >= 1e-10f)
        pushRb->AddForce(force, engine::ForceMode::VelocityChange);
    if (destroyTime > 0.0f) Invoke("PrepareToDestroy", destroyTime, [this] { PrepareToDestroy(); });
    if (mainRenderer && !layerOnActivate.empty()) {
        const int layer = engine::LayerMask::NameToLayer(layerOnActivate);
        if (layer >= 0)
            mainRenderer->gameObject()->SetLayer(layer);
        else
            engine::Log::Error("Unknown ragdoll layer: " + layerOnActivate);
    }
}

void RagDollController::PrepareToDestroy() {
    for (auto& c : colliders)
        if (c) c->SetEnabled(false);
    Invoke("DestroyDelayed", kSinkSeconds, [this] { DestroyDelayed(); });
}

void RagDollController::DestroyDelayed() { engine::Destroy(gameObject()); }
