// The menu's settings: the audio and vibration switches and the button that erases every stored key,
// after the player confirms it; the game then starts over as on a first start.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "game/ui/SubPanel.h"

class MenuSubPanel_Settings : public SubPanel {
  public:
    engine::Ref<engine::Label> labelAudio;
    engine::Ref<engine::Label> labelVibration;
    // Against a game server: the code that moves this player to another device.
    engine::Ref<engine::Label> labelTransferCode;
    engine::Ref<engine::GameObject> switches;     // the three buttons
    engine::Ref<engine::GameObject> confirmReset; // asks before anything is erased

    std::string SubPanelId() const override { return "Settings"; }
    void Show(int direction) override;
    void Hide() override;

    void OnBtnChangeAudio();
    void OnBtnChangeVibration();
    // Asks first; OnBtnConfirmReset erases, OnBtnCancelReset keeps everything.
    void OnBtnResetAllData();
    // A new transfer code; the one shown before stops working.
    void OnBtnNewTransferCode();
    // "ABCD-EFGH": the code in two halves, easier to read out and type.
    static std::string CodeText(const std::string& code);
    void OnBtnConfirmReset();
    void OnBtnCancelReset();
    bool confirming() const { return confirmReset && confirmReset->activeSelf(); }

    // The labels name what a press will do.
    static std::string AudioText(int masterVolume) { return masterVolume == 1 ? "AUDIO OFF" : "AUDIO ON"; }
    static std::string VibrationText(bool enabled) { return enabled ? "VIBRATION OFF" : "VIBRATION ON"; }

  private:
    void UpdateLabels();
    void ShowCode();

    // The code made in this run, kept while the game runs so showing the panel never replaces it.
    static inline std::string _code;
};
