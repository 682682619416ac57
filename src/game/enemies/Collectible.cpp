/*
 * Taking the item runs once: the flag is set first, then come sound, vibration and effect, the
 * inventory entry and the object's removal.
 */
#include "game/enemies/Collectible.h"

#include "engine/core/Engine.h"
#include "game/backend/GameData.h"
#include "game/enemies/Battlefield.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"

void Collectible::Collect() {
    // Two touches in one frame take the item once.
    if (_collected || gameObject()->IsDestroying()) return;
    _collected = true;
    SoundManager::Play(SfxType::Collect, 0.0f);
    Veltrano::CrossPlatformVibration::SingleVibration(Veltrano::VibrationIntensity::Medium);
    if (collectFx && *collectFx)
        engine::Instantiate(*collectFx, transform()->position(), engine::Quaternion(1, 0, 0, 0),
                            Battlefield::LevelContainer());
    // The callback ignores its argument, and the object goes without waiting for an answer from
    // the inventory.
    BackendCore::GameData::AddInventoryItem(type, [](const auto&) {});
    engine::Destroy(gameObject());
}
