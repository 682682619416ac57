/*
 * Carries a thrown power-up from the throw to its landing. Throw sets the level's values through
 * Initialize, stores the drop point and starts the body's flight; Update then watches the height
 * and calls Activate once. GatherTargets measures from the stored drop point, not from where the
 * object is at that moment, so it needs Throw to have run.
 */
#include "game/battle/BasePowerUp.h"

#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Helpers.h"
#include "game/enemies/TargetPoint.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"

#include <algorithm>
#include <cmath>

using Veltrano::CrossPlatformVibration;
using Veltrano::VibrationIntensity;

float BasePowerUp::PropertyValue(const BackendCore::UpgradableItem& item, const char* key, int lvl) {
    const BackendCore::UpgradableProperty* p = item.GetProperty(key);
    // A missing key is logged and read as 0, so the throw goes on with that value.
    if (!p) {
        engine::Log::Error(std::string("Power-up property missing: ") + key);
        return 0.0f;
    }
    return p->GetValue(lvl, static_cast<int>(item.upgradePrices.size()));
}

void BasePowerUp::Throw(engine::Vector3 target, const BackendCore::UpgradableItem& upgradableItem, int lvl) {
    SoundManager::Play(SfxType::Throw);
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Medium);
    Initialize(upgradableItem, lvl);
    _target = target;
    const engine::Vector3 position = transform()->position();
    const engine::Vector3 d = target - position;
    // The look rotation's right axis sets the tumble; the drawing only turns in the battlefield's plane.
    engine::Vector3 right(1.0f, 0.0f, 0.0f);
    // Normalizing a zero-length direction would give NaN, so a throw onto its own position keeps
    // the default axis.
    if (glm::dot(d, d) > 1e-12f) {
        const engine::Quaternion look = glm::quatLookAtLH(glm::normalize(d), engine::Vector3(0, 1, 0));
        right = look * engine::Vector3(1, 0, 0);
        // A throw straight along z has no angle in the plane and leaves the rotation alone.
        if (d.x * d.x + d.y * d.y > 1e-12f)
            transform()->SetRotation(
                engine::math::RotationZ(engine::fmath::Atan2(d.y, d.x) * engine::math::Rad2Deg));
    }
    _thrown = true;
    if (rb) {
        rb->SetIsKinematic(false);
        rb->SetVelocity(Helpers::GetProjectileVelocity(target, position, FLIGHT_TIME));
        rb->SetAngularVelocity(right * -15.0f);
    }
}

void BasePowerUp::Update() {
    // The test is a threshold, so a frame that jumps from z = -0.2 to 0.3 still counts as landing.
    if (_thrown && !_activated && transform()->position().z >= 0.0f) Activate();
}

// An override has to set the flag or call this version, or Update activates again while the object
// lives.
void BasePowerUp::Activate() {
    _activated = true;
    engine::Destroy(gameObject());
}

std::vector<BaseTarget*> BasePowerUp::GatherTargets(float range) const {
    std::vector<BaseTarget*> targets;
    for (engine::Collider* c :
         engine::Physics::OverlapSphere(_target, range, engine::Physics::AllLayers, true)) {
        if (!c->CompareTag("Target")) continue;
        TargetPoint* point = c->GetComponent<TargetPoint>();
        BaseTarget* owner = point ? point->target.get() : nullptr;
        // One owner with two points in range yields two colliders.
        if (owner && std::find(targets.begin(), targets.end(), owner) == targets.end())
            targets.push_back(owner);
    }
    return targets;
}
