/*
 * Takes range, time and effect size from the item's level, then freezes the gathered targets,
 * plays sound and effect and ends with the base activation.
 */
#include "game/battle/PowerUpFreeze.h"

#include "game/enemies/BaseTarget.h"
#include "game/fx/FxManager.h"
#include "game/fx/SoundManager.h"

void PowerUpFreeze::Initialize(const BackendCore::UpgradableItem& upgradableItem, int lvl) {
    range = PropertyValue(upgradableItem, "Range", lvl);
    time = PropertyValue(upgradableItem, "Time", lvl);
    fxScale = PropertyValue(upgradableItem, "FxScale", lvl);
}

void PowerUpFreeze::Activate() {
    // A second call stops here, so the freeze is not applied again.
    if (_activated) return;
    for (BaseTarget* target : GatherTargets(range))
        target->Freeze(time);
    SoundManager::Play(SfxType::ExplosionIce);
    if (FxManager* fx = FxManager::Find()) fx->PlayFreeze(_target, fxScale);
    BasePowerUp::Activate();
}
