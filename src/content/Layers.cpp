#include "content/Layers.h"

#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"

namespace content {

void DefineLayers() {
    using engine::LayerMask;
    using engine::Physics;
    LayerMask::SetLayerName(layer::Ground, "Ground");
    LayerMask::SetLayerName(layer::Castle, "Castle");
    LayerMask::SetLayerName(layer::Enemy, "Enemy");
    LayerMask::SetLayerName(layer::Zone, "Zone");
    LayerMask::SetLayerName(layer::Arrow, "Arrow");
    LayerMask::SetLayerName(layer::EnemyArrow, "EnemyArrow");
    LayerMask::SetLayerName(layer::Touch, "Touch");
    LayerMask::SetLayerName(layer::Debris, "Debris");

    Physics::ResetLayerCollisions();
    // The aim surface and collectibles are found by touch rays only.
    for (int l = 0; l < 16; ++l) Physics::IgnoreLayerCollision(layer::Touch, l, true);
    // Debris falls onto the ground and leaves through the kill zones, nothing else.
    for (int l = 0; l < 16; ++l)
        if (l != layer::Ground && l != layer::Zone) Physics::IgnoreLayerCollision(layer::Debris, l, true);
    Physics::IgnoreLayerCollision(layer::Arrow, layer::Arrow, true);
    Physics::IgnoreLayerCollision(layer::Arrow, layer::EnemyArrow, true);
    Physics::IgnoreLayerCollision(layer::Arrow, layer::Castle, true);
    Physics::IgnoreLayerCollision(layer::EnemyArrow, layer::EnemyArrow, true);
    Physics::IgnoreLayerCollision(layer::EnemyArrow, layer::Enemy, true);
    // Units walk through each other; a falling flyer's sensor (on Default) still finds them.
    Physics::IgnoreLayerCollision(layer::Enemy, layer::Enemy, true);
    Physics::IgnoreLayerCollision(layer::EnemyArrow, layer::Ground, true);
    Physics::IgnoreLayerCollision(layer::Castle, layer::Enemy, true);
    Physics::IgnoreLayerCollision(layer::Castle, layer::Ground, true);
    Physics::IgnoreLayerCollision(layer::Zone, layer::Zone, true);
    Physics::IgnoreLayerCollision(layer::Zone, layer::Ground, true);
    Physics::IgnoreLayerCollision(layer::Zone, layer::Castle, true);
}

} // namespace content
