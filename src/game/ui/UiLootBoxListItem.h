// One row of the loot-box list: start the unlock timer, unlock now for gems, or open an unlocked box.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Label.h"
#include "engine/util/Event.h"
#include "game/backend/BackendTime.h"
#include "game/backend/LootBox.h"

#include <string>

class MenuSubPanel_LootBox;

class UiLootBoxListItem : public engine::Component {
  public:
    engine::Ref<engine::GameObject> timerIcon;
    engine::Ref<engine::GameObject> btnUnlockNow;
    engine::Ref<engine::GameObject> btnWait; // starts the unlock timer
    engine::Ref<engine::GameObject> btnOpen;
    engine::Ref<engine::Label> labelUnlockNowPrice;
    engine::Ref<engine::Label> btnWaitTimeLabel;
    engine::Ref<engine::Label> currentTimer;

    // "1h 30m", "45m", "30s", "1h " (a whole number of hours keeps its space); days are not shown.
    static std::string WaitTimeText(float unlockMinutes);

    void Initialize(BackendCore::LootBox* lootBox, MenuSubPanel_LootBox* lootBoxPanel);
    void ReDrawIcon();
    void RefreshRunTimerBtn(bool isTimerRunningOnSomeBox);
    void OnServerTime(BackendCore::Ticks dateTime);

    void OnBtnStartTimer();
    void OnBtnUnlockNow();
    void OnBtnOpen();

    void OnDestroy() override;

    // The box shown, looked up in the player record by uid (the record's list may move in memory).
    BackendCore::LootBox* lootBox() const;
    const std::string& uid() const { return _uid; }
    bool ticking() const { return static_cast<bool>(_serverTick); }

  private:
    // Runs the request after the fixed pause behind the waiting screen.
    void Later(float delay, const std::string& name, std::function<void()> action);

    std::string _uid;
    engine::Ref<MenuSubPanel_LootBox> _lootBoxPanel;
    engine::Subscription _serverTick;
};
