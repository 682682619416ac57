// Stun stars following their target.
#include "game/fx/FxStun.h"

#include "engine/core/Engine.h"

void FxStun::Init(engine::Transform* t) { _target = t ? t->gameObject() : nullptr; }

void FxStun::LateUpdate() {
    if (!_target) {
        // Nothing left to circle over.
        engine::Destroy(gameObject());
        return;
    }
    // Faces the view: in the side view that is the upright pose.
    transform()->SetPositionAndRotation(_target->transform()->position(), engine::Quaternion(1, 0, 0, 0));
}
