// The menu's settings: the audio and vibration switches and the button that erases every stored key.
#pragma once

#include "engine/ui/Label.h"
#include "game/ui/SubPanel.h"

class MenuSubPanel_Settings : public SubPanel {
  public:
    engine::Ref<engine::Label> labelAudio;
    engine::Ref<engine::Label> labelVibration;

    std::string SubPanelId() const override { return "Settings"; }
    void Show(int direction) override;
    void Hide() override;

    void OnBtnChangeAudio();
    void OnBtnChangeVibration();
    void OnBtnResetAllData();

    // The labels name what a press will do.
    static std::string AudioText(int masterVolume) { return masterVolume == 1 ? "AUDIO OFF" : "AUDIO ON"; }
    static std::string VibrationText(bool enabled) { return enabled ? "VIBRATION OFF" : "VIBRATION ON"; }

  private:
    void UpdateLabels();
};
