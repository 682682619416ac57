/*
 * Runs the win screen from stars to saved rewards. Show hides the parts and takes the battle's
 * result, and OnTitleAnimationDone starts a coroutine that reveals stars, kills, coins, loot box
 * progress and at last the continue button. OnButtonMenu then saves that same stored result, and
 * OnSessionResultSaved turns the answer into stored flags, a popup and a new theme before the menu
 * loads. The flag _saving links these steps: it blocks further taps and is cleared by Show or a
 * failed save.
 */
#include "game/ui/PanelLevelWin.h"
#include "game/ui/PopupController.h"

#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/fx/SoundManager.h"
#include "game/ui/ResultPanelSteps.h"
#include "game/ui/ScreenFade.h"

#include <algorithm>

using engine::WaitForSeconds;

// Takes the share of hit points left as a fraction, with each bound included: 0.8 gives 3 stars,
// 0.65 gives 2, 0.4 gives 1 and anything lower 0.
int PanelLevelWin::StarsFor(float hpPercentLeft) {
    if (hpPercentLeft >= 0.8f) return 3;
    if (hpPercentLeft >= 0.6f) return 2;
    if (hpPercentLeft >= 0.4f) return 1;
    return 0;
}

std::string PanelLevelWin::CoinBonusText(std::int32_t bonus) {
    return "+ " + std::to_string(bonus) + " COINS EXTRA";
}

void PanelLevelWin::Show() {
    _saving = false;
    // Reset before the base Show, so the last win's numbers and boxes aren't seen when the panel
    // opens.
    for (auto* go : {&lootBoxClaimLabel, &lootBoxContainer, &btnContinue, &killsContainer, &coinsContainer,
                     &gemsContainer})
        if (*go) (*go)->SetActive(false);
    if (coinBonusText) coinBonusText->gameObject()->SetActive(false);
    for (auto* label : {&killsLabel, &coinsLabel, &gemsLabel})
        if (*label) (*label)->Set(0, 0.0f);

    BaseUiPanel::Show();

    // Taken once here; the screen and the later save both use this copy, so what is saved is what
    // was shown.
    _sessionResult = result_panel::GenerateSessionResult();
    _receivedStars = StarsFor(_sessionResult.hpPercentLeft);

    if (starContainer) starContainer->SetActive(false);
    for (auto& star : stars)
        if (star) star->SetActive(false);
}

void PanelLevelWin::OnTitleAnimationDone() {
    SoundManager::Play(SfxType::Explosion);
    result_panel::TitleImpact();
    if (!gameObject()->activeInHierarchy()) return;
    StartCoroutine("AnimateResultScreen", AnimateResultScreen());
}

engine::Routine PanelLevelWin::AnimateResultScreen() {
    co_await WaitForSeconds(0.2f);
    if (starContainer) starContainer->SetActive(true);
    co_await WaitForSeconds(0.4f);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        // Unearned stars are passed over without a sound or a pause, so 2 of 3 stars take 0.8
        // seconds.
        if (static_cast<std::int32_t>(i) >= _receivedStars) continue;
        SoundManager::Play(SfxType::Star);
        if (stars[i]) stars[i]->SetActive(true);
        co_await WaitForSeconds(0.4f);
    }
    if (killsContainer) killsContainer->SetActive(true);
    co_await WaitForSeconds(0.2f);
    if (killsLabel) killsLabel->Set(_sessionResult.killedEnemies, 0.75f);
    SoundManager::Play(SfxType::Counting);
    co_await WaitForSeconds(0.7f);

    result_panel::StopSfx(SfxType::Counting);
    if (coinsContainer) coinsContainer->SetActive(true);
    co_await WaitForSeconds(0.2f);
    SoundManager::Play(SfxType::Counting);
    if (coinsLabel) coinsLabel->Set(_sessionResult.coins, 0.7f);
    co_await WaitForSeconds(0.7f);

    result_panel::StopSfx(SfxType::Counting);
    if (_sessionResult.coinBonus > 0 && coinBonusText) {
        coinBonusText->text = CoinBonusText(_sessionResult.coinBonus);
        coinBonusText->gameObject()->SetActive(true);
    }
    co_await WaitForSeconds(0.2f);

    if (lootBoxContainer) lootBoxContainer->SetActive(true);
    const std::int32_t value = _sessionResult.nextLootBoxValue, goal = _sessionResult.nextLootBoxGoal;
    // Below the goal the bar shows the share, so 3 of 5 fills 0.6 and reads "3/5". A value of 0
    // with a goal of 0 goes to the ready branch and is never divided.
    if (value < goal) {
        if (lootBoxBarAnimator) lootBoxBarAnimator->Play("Idle", 0, 0.0f);
        if (lootBoxProgressBar)
            lootBoxProgressBar->fillAmount =
                std::clamp(static_cast<float>(value) / static_cast<float>(goal), 0.0f, 1.0f);
        if (lootBoxProgressLabel)
            lootBoxProgressLabel->text = std::to_string(value) + "/" + std::to_string(goal);
    } else {
        if (lootBoxProgressBar) lootBoxProgressBar->fillAmount = 1.0f;
        if (lootBoxProgressLabel) lootBoxProgressLabel->text = "";
        if (lootBoxClaimLabel) lootBoxClaimLabel->SetActive(true);
        if (lootBoxBarAnimator) lootBoxBarAnimator->Play("Ready", 0, 0.0f);
    }
    co_await WaitForSeconds(0.5f);
    // Comes last, so the result can't be saved by this button before the animation ends.
    if (btnContinue) btnContinue->SetActive(true);
}

void PanelLevelWin::OnButtonMenu() {
    // A second press would save the battle twice.
    if (_saving) return;
    _saving = true;
    engine::Ref<PanelLevelWin> self = this;
    auto save = [self] {
        if (!self) return;
        result_panel::SaveResult(self->_sessionResult,
                                 [self](const BackendCore::SessionResultResponse& response) {
                                     if (self) self->OnSessionResultSaved(response);
                                 });
    };
    // With a fade the save is handed over as its callback; without one it runs at once.
    if (ScreenFade* fade = ScreenFade::Instance()) {
        fade->FadeIn(save, "SAVING...", false);
    } else {
        save();
    }
}

void PanelLevelWin::OnSessionResultSaved(const BackendCore::SessionResultResponse& response) {
    // The win is kept by the backend until it is stored; the player stays here and can tap again.
    if (result_panel::ShowSaveFailure(response)) {
        _saving = false;
        return;
    }
    // An answer that is neither a reported failure nor a success brings no rewards but still leads
    // to the menu.
    if (response.success) {
        // Left in the store for the menu: MenuSubPanel_LootBox::Show sets it back to 0.
        if (response.lootBox) engine::SettingsStore::Main().SetInt(GameManager::KEY_NEW_LOOT_BOX, 1);
        if (response.unlockedItem != BackendCore::InventoryItemType::None) {
            engine::SettingsStore::Main().SetInt(GameManager::KEY_NEW_GOODIES, 1);
            if (PopupController* popups = PopupController::Instance())
                popups->CreateNewItemPopup(response.unlockedItem);
        }
        if (response.newTheme)
            if (LevelManager* lm = LevelManager::Instance()) lm->UnlockNextTheme();
    }
    // _saving stays true through this second, so another tap can't save again.
    Invoke("LoadMenuDelayed", 1.0f, [this] { LoadMenuDelayed(); });
}

void PanelLevelWin::LoadMenuDelayed() { result_panel::LoadMenu(); }
