/*
 * Reads its values for one level, then spends them in a single activation: damage to the gathered
 * targets, sound, effect, and last the base class's own activation.
 */
#include "game/battle/PowerUpDynamite.h"

#include "game/enemies/BaseTarget.h"
#include "game/fx/FxManager.h"
#include "game/fx/SoundManager.h"

void PowerUpDynamite::Initialize(const BackendCore::UpgradableItem& upgradableItem, int lvl) {
    range = PropertyValue(upgradableItem, "Range", lvl);
    // The cast drops the fraction, so 12.9 becomes 12.
    damage = static_cast<std::int32_t>(PropertyValue(upgradableItem, "Damage", lvl));
    fxScale = PropertyValue(upgradableItem, "FxScale", lvl);
}

void PowerUpDynamite::Activate() {
    // Once the flag is set, a repeated call must not damage the targets again.
    if (_activated) return;
    for (BaseTarget* target : GatherTargets(range))
        target->PerformDamage(damage, 0.0f, _target, false, 0);
    SoundManager::Play(SfxType::ExplosionDynamite);
    if (FxManager* fx = FxManager::Find()) fx->PlayDynamiteFx(_target, fxScale);
    BasePowerUp::Activate();
}
