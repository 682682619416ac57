/*
 * Opening the shop clears the stored new-goods flag and the menu's icon for it, shows the
 * sub-panel and then refreshes the cards, so they are brought up to date on each opening.
 */
#include "game/ui/MenuSubPanel_Goodies.h"

#include "engine/core/GameObject.h"
#include "engine/io/SettingsStore.h"
#include "game/core/GameManager.h"
#include "game/ui/PanelMenu.h"

void MenuSubPanel_Goodies::Show(int direction) {
    engine::SettingsStore::Main().SetInt(GameManager::KEY_NEW_GOODIES, 0);
    if (menuPanel && menuPanel->newGoodiesIcon) menuPanel->newGoodiesIcon->SetActive(false);
    SubPanel::Show(direction);
    for (auto& item : items)
        if (item) item->UpdateItem();
}

void MenuSubPanel_Goodies::Hide() { SubPanel::Hide(); }
