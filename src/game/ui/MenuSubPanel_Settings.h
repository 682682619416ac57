// The menu's settings: the audio and vibration switches and the button that erases every stored key.
#pragma once

#include "engine/ui/Label.h"
#include "game/ui/SubPanel.h"

class MenuSubPanel_Settings : public SubPanel {
  public:
    engine::Ref<engine::Label> labelAudio;
    engine::Ref<engine::Label> labelVibration;
    // Against a game server: the code that moves this player to another device.
    engine::Ref<engine::Label> labelTransferCode;

    std::string SubPanelId() const override { return "Settings"; }
    void Show(int direction) override;
    void Hide() override;

    void OnBtnChangeAudio();
    void OnBtnChangeVibration();
    void OnBtnResetAllData();
    // A new transfer code; the one shown before stops working.
    void OnBtnNewTransferCode();
    // "ABCD-EFGH": the code in two halves, easier to read out and type.
    static std::string CodeText(const std::string& code);

    // The labels name what a press will do.
    static std::string AudioText(int masterVolume) { return masterVolume == 1 ? "AUDIO OFF" : "AUDIO ON"; }
    static std::string VibrationText(bool enabled) { return enabled ? "VIBRATION OFF" : "VIBRATION ON"; }

  private:
    void UpdateLabels();
    void ShowCode();

    // The code made in this run, kept while the game runs so showing the panel never replaces it.
    static inline std::string _code;
};
