// Opens the menu's popups from their templates under one container.
#pragma once

#include "engine/core/Prefab.h"
#include "game/backend/GameDataScriptable.h"
#include "game/backend/InventoryItemType.h"
#include "game/backend/LootBox.h"
#include "game/core/Singleton.h"
#include "game/ui/Popups.h"

#include <string>

class PopupController : public Veltrano::Singleton<PopupController> {
  public:
    // Template names in the engine's registry (looked up on each use, so a re-registered one is seen).
    std::string popupLootBox = "Popup_LootBox";
    std::string popupAbility = "Popup_Ability";
    std::string popupNewItem = "Popup_NewItem";
    std::string popupNoLives = "Popup_NoLives";
    std::string popupRestoreSave = "Popup_RestoreSave";
    // The object whose transform parents every popup (held by reference, so a destroyed one reads as none).
    engine::Ref<engine::GameObject> popupContainer;

    // Each returns the new popup, or nullptr (and an error line) when its template is missing.
    Popup_NoLives* CreateNoLivesPopup();
    Popup_RestoreSave* CreateRestoreSavePopup();
    Popup_NewItem* CreateNewItemPopup(BackendCore::InventoryItemType type);
    Popup_LootBox* CreateLootBoxPopup(const BackendCore::LootBoxData& data);
    Popup_Ability* CreateAbilityPopup(BackendCore::HeroSkillType skill, const std::string& amount);

    // Keyboard shortcuts: I and O open the new-item popup for dynamite and freeze.
    void Update() override;

  private:
    template <typename T> T* Create(const std::string& prefabName, const char* what);
};
