/*
 * Activates the listed skins whose name equals the hero id exactly and deactivates the others, so
 * an unknown id leaves none shown.
 */
#include "game/battle/PlayerSkinContoller.h"

void PlayerSkinContoller::Initialize(const std::string& heroId) {
    for (const auto& skin : availableSkins)
        if (skin) skin->SetActive(skin->name() == heroId);
}
