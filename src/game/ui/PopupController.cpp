/*
 * Turns template names into live popups: the creators go through Create, which finds the prefab in
 * the engine's registry, instantiates it under the container and hands back the popup component.
 * Most creators then call Show with their data, while the restore-save popup is returned unfilled
 * for its caller to complete. The pointer is null when the template or its component is missing,
 * so callers must check it before use.
 */
#include "game/ui/PopupController.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"

template <typename T> T* PopupController::Create(const std::string& prefabName, const char* what) {
    const engine::Prefab* prefab = engine::Prefabs::Find(prefabName);
    // A registered entry that tests false counts as missing too, so nothing is instantiated from
    // it.
    if (!prefab || !*prefab) {
        engine::Log::Error(std::string("No template for the ") + what + " popup");
        return nullptr;
    }
    engine::GameObject* go =
        engine::Instantiate(*prefab, engine::Vector3(0.0f), engine::Quaternion(1, 0, 0, 0),
                            popupContainer ? popupContainer->transform() : nullptr);
    T* popup = go ? go->GetComponent<T>() : nullptr;
    if (!popup) engine::Log::Error(std::string("The ") + what + " popup template has no popup component");
    return popup;
}

Popup_NoLives* PopupController::CreateNoLivesPopup() {
    Popup_NoLives* popup = Create<Popup_NoLives>(popupNoLives, "no-lives");
    if (popup) popup->Show();
    return popup;
}

Popup_RestoreSave* PopupController::CreateRestoreSavePopup() {
    // Has no Show to call: Popup_RestoreSave::Offer sets keptKey and onNotNow on the returned
    // popup.
    return Create<Popup_RestoreSave>(popupRestoreSave, "restore-save");
}

Popup_NewItem* PopupController::CreateNewItemPopup(BackendCore::InventoryItemType type) {
    Popup_NewItem* popup = Create<Popup_NewItem>(popupNewItem, "new-item");
    if (popup) popup->Show(type);
    return popup;
}

Popup_LootBox* PopupController::CreateLootBoxPopup(const BackendCore::LootBoxData& data) {
    Popup_LootBox* popup = Create<Popup_LootBox>(popupLootBox, "loot-box");
    if (popup) popup->Show(data);
    return popup;
}

Popup_Ability* PopupController::CreateAbilityPopup(BackendCore::HeroSkillType skill,
                                                   const std::string& amount) {
    Popup_Ability* popup = Create<Popup_Ability>(popupAbility, "ability");
    if (popup) popup->Show(skill, amount);
    return popup;
}

void PopupController::Update() {
    if (engine::Input::GetKeyDown('i')) CreateNewItemPopup(BackendCore::InventoryItemType::PowerUpDynamite);
    if (engine::Input::GetKeyDown('o')) CreateNewItemPopup(BackendCore::InventoryItemType::PowerUpFreeze);
}
