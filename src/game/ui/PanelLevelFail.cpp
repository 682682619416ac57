/*
 * Shows a lost battle's kills and coins step by step, then saves the result and returns to the
 * menu. Show resets the widgets and reads the result, OnTitleAnimationDone starts the counting,
 * and its end reveals the continue button. OnButtonMenu saves behind the fade and loads the menu
 * half a second after a save that reports no failure.
 */
#include "game/ui/PanelLevelFail.h"

#include "game/backend/GameData.h"
#include "game/fx/SoundManager.h"
#include "game/ui/PanelLevelWin.h"
#include "game/ui/ResultPanelSteps.h"
#include "game/ui/ScreenFade.h"

using engine::WaitForSeconds;

void PanelLevelFail::Show() {
    _saving = false;
    BaseUiPanel::Show();
    if (btnContinue) btnContinue->SetActive(false);
    _sessionResult = result_panel::GenerateSessionResult();
    for (auto* go : {&killsContainer, &coinsContainer, &gemsContainer})
        if (*go) (*go)->SetActive(false);
    if (coinBonusText) coinBonusText->gameObject()->SetActive(false);
    for (auto* label : {&killsLabel, &coinsLabel, &gemsLabel})
        if (*label) (*label)->Set(0, 0.0f);
}

void PanelLevelFail::OnTitleAnimationDone() {
    result_panel::TitleImpact();
    // The panel may have been hidden by the time the title animation ends; then no counting is
    // started.
    if (!gameObject()->activeInHierarchy()) return;
    StartCoroutine("AnimateFailScreen", AnimateFailScreen());
}

engine::Routine PanelLevelFail::AnimateFailScreen() {
    co_await WaitForSeconds(0.3f);
    if (killsContainer) killsContainer->SetActive(true);
    co_await WaitForSeconds(0.2f);
    SoundManager::Play(SfxType::Counting);
    if (killsLabel) killsLabel->Set(_sessionResult.killedEnemies, 0.75f);
    co_await WaitForSeconds(0.7f);

    // Ends the sound of the kills before the coins start it anew.
    result_panel::StopSfx(SfxType::Counting);
    if (coinsContainer) coinsContainer->SetActive(true);
    co_await WaitForSeconds(0.2f);
    SoundManager::Play(SfxType::Counting);
    if (coinsLabel) coinsLabel->Set(_sessionResult.coins, 0.7f);
    co_await WaitForSeconds(0.7f);

    result_panel::StopSfx(SfxType::Counting);
    if (_sessionResult.coinBonus > 0 && coinBonusText) {
        coinBonusText->text = PanelLevelWin::CoinBonusText(_sessionResult.coinBonus);
        coinBonusText->gameObject()->SetActive(true);
    }
    co_await WaitForSeconds(0.2f);
    if (btnContinue) btnContinue->SetActive(true);
}

void PanelLevelFail::OnButtonMenu() {
    if (_saving) return;
    _saving = true;
    // Anew: the battle's counters may have moved since the panel opened.
    const BackendCore::SessionResult result = result_panel::GenerateSessionResult();
    // The save answers later, so the callbacks hold this reference and test it in case the panel
    // is gone.
    engine::Ref<PanelLevelFail> self = this;
    auto save = [self, result] {
        result_panel::SaveResult(result, [self](const BackendCore::SessionResultResponse& response) {
            if (!self) return;
            if (result_panel::ShowSaveFailure(response)) {
                // Opens the button again, so the player can retry; after success the flag stays
                // set and taps during the delay do nothing.
                self->_saving = false;
                return;
            }
            self->Invoke("LoadMenuDelayed", 0.5f, [p = self] {
                if (p) p->LoadMenuDelayed();
            });
        });
    };
    if (ScreenFade* fade = ScreenFade::Instance()) {
        fade->FadeIn(save, "SAVING...", false);
    } else {
        save();
    }
}

void PanelLevelFail::LoadMenuDelayed() { result_panel::LoadMenu(); }
