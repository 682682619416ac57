/*
 * Switches sound and vibration and wipes the settings store from the menu, rewriting a label after
 * each switch so that it names the effect of the next press.
 */
#include "game/ui/MenuSubPanel_Settings.h"

#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"

using Veltrano::CrossPlatformVibration;

void MenuSubPanel_Settings::UpdateLabels() {
    const SoundManager* sound = SoundManager::Find();
    // Without a SoundManager the volume counts as 1, so the label reads "AUDIO OFF".
    if (labelAudio) labelAudio->text = AudioText(sound ? sound->masterVolume : 1);
    if (labelVibration) labelVibration->text = VibrationText(CrossPlatformVibration::IsEnabled());
}

void MenuSubPanel_Settings::Show(int direction) {
    SubPanel::Show(direction);
    UpdateLabels();
}

void MenuSubPanel_Settings::Hide() { SubPanel::Hide(); }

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
    // Everything in the main store goes, including flags other screens keep there, such as the new
    // loot box mark.
    engine::SettingsStore::Main().DeleteAll();
    engine::Log::Info("All stored data deleted");
}
