// The menu's LootBox sub-panel: the owned loot boxes as rows, or the empty view when there are none.
#pragma once

#include "engine/core/Prefab.h"
#include "engine/util/Event.h"
#include "game/backend/LootBox.h"
#include "game/ui/SubPanel.h"
#include "game/ui/UiLootBoxListItem.h"

#include <functional>
#include <vector>

class PanelMenu;

class MenuSubPanel_LootBox : public SubPanel {
  public:
    engine::Ref<engine::GameObject> lootBoxContent;
    engine::Ref<engine::GameObject> noLootBoxesContent;
    engine::Ref<engine::GameObject> listContainer;
    engine::Prefab menuItemPrefab;
    engine::Ref<PanelMenu> menuPanel;

    // Replaces the loot-box popup when set (tests, tools); otherwise the popup controller opens it,
    // and without one the reward is told in the toast and the log.
    static inline std::function<void(const BackendCore::LootBoxData&)> openLootBoxPopup;
    // The toast text for a reward when there is no popup: "+60 coins +3 gems".
    static std::string RewardText(const BackendCore::LootBoxData& reward);

    std::string SubPanelId() const override { return "LootBox"; }
    void Show(int direction) override;
    void Hide() override;

    void RefreshRunTimerButtons();
    void OnLootBoxRemoved();

    const std::vector<engine::Ref<UiLootBoxListItem>>& items() const { return _lootBoxItems; }

  private:
    // The rows of the record's boxes, made afresh.
    void BuildRows();

    std::vector<engine::Ref<UiLootBoxListItem>> _lootBoxItems;
    engine::Subscription _recordReplaced;
};
