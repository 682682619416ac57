// The main menu between battles: level, wallet and stars, the lives bar with its refill countdown, the
// running loot box's countdown, the new-content badges, the sub-panel carousel and the play button.
#pragma once

#include "engine/render/Color.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/backend/BackendTime.h"
#include "game/ui/BaseUiPanel.h"
#include "game/ui/PanelTitleLabel.h"
#include "game/ui/SubPanel.h"

#include <cstdint>
#include <string>
#include <vector>

class PanelMenu : public Veltrano::BaseUiPanel {
  public:
    // Kept for the scene's ambient light; the renderer has no ambient term yet.
    engine::Color menuAmbientLightColor = engine::Color::White();
    std::vector<SubPanelData> subPanels;
    engine::Ref<PanelTitleLabel> titleLabel;
    engine::Ref<engine::Label> totalCoins;
    engine::Ref<engine::Label> totalGems;
    engine::Ref<engine::GameObject> newHeroIcon;
    engine::Ref<engine::GameObject> newGoodiesIcon;
    engine::Ref<engine::GameObject> newLootBoxIcon;
    engine::Ref<engine::Label> lootBoxTimer;
    engine::Ref<engine::Label> starLabel;
    engine::Ref<engine::ParticleSystem> menuSparks;
    engine::Ref<engine::GameObject> livesBar;
    engine::Ref<engine::Label> levelLabel;
    engine::Ref<engine::Label> livesLabel;
    engine::Ref<engine::Label> livesTimer;
    engine::Ref<engine::GameObject> rewardedBtn;
    engine::Ref<engine::Button> btnPlay;
    engine::Ref<engine::Label> rewardedLabel;

    // " 4m 7s": minutes and seconds of a duration, hours left out.
    static std::string LivesTimerText(BackendCore::Ticks remaining);

    std::string panelId() const override { return "Menu"; }
    void Show() override;
    void Hide() override;

    void ActivateSubPanel(const std::string& subPanelId) { ActivateSubPanel(subPanelId, 0); }
    void ActivateSubPanel(const std::string& subPanelId, int direction);
    void NextPanel();
    void PreviousPanel();

    void OnButtonPlay();
    // Shows these amounts in the wallet now and the record's own `delay` seconds later: a reward the
    // record already holds is counted when the player sees it land.
    void ShowWalletFrom(int coins, int gems, float delay);
    void OnBtnWatchRewardedVdo();
    void UpdateCurrentlyRunningTimer();

    void OnWalletUpdated();
    // The level, stars and lives row of the game's record.
    void ShowRecord();
    void OnSwipe(engine::Vector2 dir);
    void OnServerTimeUpdated(BackendCore::Ticks dateTime);
    void UpdateLivesUi(BackendCore::Ticks serverTime);

    void OnDestroy() override;

    int panelIndex() const { return _panelIndex; }
    const SubPanelData* currentSubPanel() const { return _currentSubPanelData; }
    bool livesTickSubscribed() const { return static_cast<bool>(_livesTick); }

  private:
    double _walletHeldUntil = -1.0;
    static bool RewardedAdAvailable();
    void StartBattle(const std::string& caption);
    void UpdateBadges();
    void ShowSaveNotice();

    SubPanelData* _currentSubPanelData = nullptr;
    // uid of the loot box whose timer runs (boxes live in the record's list, which may change).
    std::string _currentlyRunning;
    int _panelIndex = -1;
    bool _starting = false;
    engine::Subscription _walletUpdates;
    engine::Subscription _recordReplaced;
    engine::Subscription _swipes;
    engine::Subscription _livesTick;
    engine::Subscription _lootBoxTick;
};
