#include "game/ui/MenuSubPanel_Settings.h"

#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "game/core/GameManager.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"

using Veltrano::CrossPlatformVibration;

void MenuSubPanel_Settings::UpdateLabels() {
    const SoundManager* sound = SoundManager::Find();
    if (labelAudio) labelAudio->text = AudioText(sound ? sound->masterVolume : 1);
    if (labelVibration) labelVibration->text = VibrationText(CrossPlatformVibration::IsEnabled());
}

void MenuSubPanel_Settings::Show(int direction) {
    SubPanel::Show(direction);
    OnBtnCancelReset();
    UpdateLabels();
}

void MenuSubPanel_Settings::Hide() {
    OnBtnCancelReset();
    SubPanel::Hide();
}

void MenuSubPanel_Settings::OnBtnChangeAudio() {
    SoundManager* sound = SoundManager::Find();
    if (!sound) {
        engine::Log::Error("Can't find object of type: SoundManager");
        return;
    }
    sound->SwitchAudioOnOff();
    if (labelAudio) labelAudio->text = AudioText(sound->masterVolume);
}

void MenuSubPanel_Settings::OnBtnChangeVibration() {
    CrossPlatformVibration::TurnOnOffVibration();
    if (labelVibration) labelVibration->text = VibrationText(CrossPlatformVibration::IsEnabled());
}

void MenuSubPanel_Settings::OnBtnResetAllData() {
    if (!confirmReset) return;
    if (switches) switches->SetActive(false);
    confirmReset->SetActive(true);
}

void MenuSubPanel_Settings::OnBtnCancelReset() {
    if (confirmReset) confirmReset->SetActive(false);
    if (switches) switches->SetActive(true);
}

void MenuSubPanel_Settings::OnBtnConfirmReset() {
    OnBtnCancelReset();
    engine::SettingsStore::Main().DeleteAll();
    engine::Log::Info("All stored data deleted");
    // The game in memory still holds the old record: start over from a fresh one, as a first start
    // would, instead of refusing every request until a restart.
    if (GameManager* gm = GameManager::Instance()) gm->StartOver();
}
