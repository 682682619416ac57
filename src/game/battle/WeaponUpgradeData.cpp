/*
 * Switches all objects of a weapon's look on or off together, skipping empty references.
 */
#include "game/battle/WeaponUpgradeData.h"

void WeaponUpgradeData::Hide() {
    for (const auto& go : skinObjects)
        if (go) go->SetActive(false);
}

void WeaponUpgradeData::Show() {
    for (const auto& go : skinObjects)
        if (go) go->SetActive(true);
}
