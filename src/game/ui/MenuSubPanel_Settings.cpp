#include "game/ui/MenuSubPanel_Settings.h"

#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/BackendProviderRemote.h"
#include "game/ui/UiCalls.h"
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
    if (labelTransferCode && _code.empty()) OnBtnNewTransferCode();
    ShowCode();
}

std::string MenuSubPanel_Settings::CodeText(const std::string& code) {
    if (code.size() != 8) return code.empty() ? "----" : code;
    return code.substr(0, 4) + "-" + code.substr(4);
}

void MenuSubPanel_Settings::ShowCode() {
    if (labelTransferCode) labelTransferCode->text = CodeText(_code);
}

void MenuSubPanel_Settings::OnBtnNewTransferCode() {
    auto* remote = BackendCore::BackendProviderRemote::Active();
    if (!remote) return;
    engine::Ref<MenuSubPanel_Settings> self = this;
    remote->RequestTransferCode([self](const std::string& code, const std::string& error) {
        if (code.empty()) {
            uicalls::Toast(error.empty() ? "Try again later" : error);
            return;
        }
        _code = code;
        if (self) self->ShowCode();
    });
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
