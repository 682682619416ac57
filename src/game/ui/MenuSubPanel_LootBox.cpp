/*
 * Keeps the menu's list of loot boxes in step with the player's record. Showing the panel
 * subscribes to record replacement and builds the rows; a replacement while it is open rebuilds
 * them, and hiding drops both the subscription and the rows. Builds, timer refreshes and the check
 * after a removal read the boxes from GameData again, and a missing user counts as having none.
 */
#include "game/ui/MenuSubPanel_LootBox.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/GameData.h"
#include "game/core/GameManager.h"
#include "game/ui/PanelMenu.h"

using BackendCore::GameData;

// Skips whatever the reward lacks: 60 coins, no gems and a hero give "+60 coins new hero "
// followed by the hero's value. An item needs both a type and a positive amount, and a reward with
// nothing to tell gets the fixed sentence.
std::string MenuSubPanel_LootBox::RewardText(const BackendCore::LootBoxData& reward) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "literal" + a temporary string.
    std::string text;
    auto add = [&text](const char* head, const std::string& value, const char* tail) {
        if (!text.empty()) text += ' ';
        text += head;
        text += value;
        text += tail;
    };
    if (reward.rewardCoins > 0) add("+", std::to_string(reward.rewardCoins), " coins");
    if (reward.rewardGems > 0) add("+", std::to_string(reward.rewardGems), " gems");
    if (reward.itemType != BackendCore::InventoryItemType::None && reward.itemAmount > 0)
        add("+", std::to_string(reward.itemAmount) + ' ' + BackendCore::ToString(reward.itemType), "");
    if (!reward.rewardHero.empty()) add("new hero ", reward.rewardHero, "");
    return text.empty() ? "Loot box opened" : text;
}

void MenuSubPanel_LootBox::Show(int direction) {
    // Opening the list counts as seeing the new boxes, so the stored flag and the menu's icon are
    // cleared together.
    engine::SettingsStore::Main().SetInt(GameManager::KEY_NEW_LOOT_BOX, 0);
    if (menuPanel && menuPanel->newLootBoxIcon) menuPanel->newLootBoxIcon->SetActive(false);
    SubPanel::Show(direction);
    // The game server's record can replace the game's copy while the list is up: its boxes then
    // are the ones to show.
    _recordReplaced = GameData::onRecordReplaced.Subscribe([this] { BuildRows(); });
    BuildRows();
}

void MenuSubPanel_LootBox::BuildRows() {
    // This also runs while the list is up, so the earlier rows must go first or old boxes would
    // stand beside the new ones.
    for (auto& row : _lootBoxItems)
        if (row) engine::Object::Destroy(row->gameObject());
    _lootBoxItems.clear();
    if (lootBoxContent) lootBoxContent->SetActive(false);
    if (noLootBoxesContent) noLootBoxesContent->SetActive(false);
    BackendCore::User* user = GameData::User();
    if (!user || user->inventory.lootBoxes.empty()) {
        if (noLootBoxesContent) noLootBoxesContent->SetActive(true);
        return;
    }
    if (lootBoxContent) lootBoxContent->SetActive(true);
    if (!menuItemPrefab) {
        engine::Log::Error("Loot box row template missing");
        return;
    }
    // Copy the uids: a redraw may touch the record's list.
    std::vector<std::string> uids;
    for (const BackendCore::LootBox& box : user->inventory.lootBoxes)
        uids.push_back(box.uid);
    for (const std::string& uid : uids) {
        engine::GameObject* go =
            engine::Instantiate(menuItemPrefab, engine::Vector3(0.0f), engine::Quaternion(1, 0, 0, 0),
                                listContainer ? listContainer->transform() : nullptr);
        auto* row = go ? go->GetComponent<UiLootBoxListItem>() : nullptr;
        if (!row) {
            engine::Log::Error("Loot box row template has no UiLootBoxListItem");
            if (go) engine::Object::Destroy(go);
            continue;
        }
        row->Initialize(user->inventory.FindLootBox(uid), this);
        _lootBoxItems.push_back(row);
    }
    RefreshRunTimerButtons();
}

void MenuSubPanel_LootBox::Hide() {
    // Unsubscribed first, so a record replaced while the panel is hidden builds no rows.
    _recordReplaced.Reset();
    for (auto& row : _lootBoxItems)
        if (row) engine::Object::Destroy(row->gameObject());
    _lootBoxItems.clear();
    SubPanel::Hide();
}

void MenuSubPanel_LootBox::RefreshRunTimerButtons() {
    bool running = false;
    if (const BackendCore::User* user = GameData::User())
        for (const BackendCore::LootBox& box : user->inventory.lootBoxes)
            if (box.currentTimer.IsRunning()) running = true;
    // The flag covers the whole record: one running timer anywhere changes what the rows of the
    // other boxes are told. Rows already being destroyed are passed over.
    for (auto& row : _lootBoxItems)
        if (row && !row->IsDestroying()) row->RefreshRunTimerBtn(running);
}

// Call this after the box has left the record: the empty view appears only when the record's list
// is empty, and the row itself is not touched here.
void MenuSubPanel_LootBox::OnLootBoxRemoved() {
    const BackendCore::User* user = GameData::User();
    if (user && !user->inventory.lootBoxes.empty()) return;
    if (lootBoxContent) lootBoxContent->SetActive(false);
    if (noLootBoxesContent) noLootBoxesContent->SetActive(true);
}
