// The menu's settings: the audio and vibration switches and the button that erases every stored key,
// after the player confirms it; the game then starts over as on a first start.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextField.h"
#include "game/ui/SubPanel.h"

class MenuSubPanel_Settings : public SubPanel {
  public:
    engine::Ref<engine::Label> labelAudio;
    engine::Ref<engine::Label> labelVibration;
    // Against a game server: the code that moves this player to another device.
    engine::Ref<engine::Label> labelTransferCode;
    // Against a game server: the code of another device, typed here, makes this device that player.
    engine::Ref<engine::TextField> codeField;
    engine::Ref<engine::Button> linkButton;
    engine::Ref<engine::Label> labelLinkStatus;      // what became of the last try, in plain words
    engine::Ref<engine::GameObject> confirmLink;     // asks before this device's progress is replaced
    engine::Ref<engine::GameObject> transfer;        // the codes' view, in place of the switches
    engine::Ref<engine::Button> transferButton;      // opens it
    engine::Ref<engine::Button> confirmLinkButton;
    engine::Ref<engine::Button> cancelLinkButton;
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
    // Checks the typed code and asks first; OnBtnConfirmLink links, OnBtnCancelLink keeps this
    // device's player.
    void OnBtnShowTransfer();
    void OnBtnHideTransfer();
    bool showingTransfer() const { return transfer && transfer->activeSelf(); }
    void OnBtnLink();
    void OnBtnConfirmLink();
    void OnBtnCancelLink();
    bool confirmingLink() const { return confirmLink && confirmLink->activeSelf(); }
    bool linking() const { return _linking; }
    // What the field keeps of typed text (the code's own characters, upper case).
    static std::string FieldText(const std::string& typed);

    // The outcome messages.
    static constexpr const char* kLinked = "Linked! This device now plays your other device's progress.";
    static constexpr const char* kWrongCode = "That code is wrong or has expired. Make a new one on the other device.";
    static constexpr const char* kTooManyTries = "Too many tries. Wait a minute, then try again.";
    static constexpr const char* kOffline = "No connection to the server. Try again when you are online.";
    static constexpr const char* kBusy = "Still talking to the server. Try again in a moment.";
    static constexpr const char* kIncomplete = "A code has 8 letters and digits.";
    static constexpr const char* kLookAlike = "Codes have no 0, O, 1, I or L.";
    static constexpr const char* kLinking = "LINKING...";
    void OnBtnConfirmReset();
    void OnBtnCancelReset();
    bool confirming() const { return confirmReset && confirmReset->activeSelf(); }

    // The labels name what a press will do.
    static std::string AudioText(int masterVolume) { return masterVolume == 1 ? "AUDIO OFF" : "AUDIO ON"; }
    static std::string VibrationText(bool enabled) { return enabled ? "VIBRATION OFF" : "VIBRATION ON"; }

  private:
    void UpdateLabels();
    void ShowCode();
    void SetLinkStatus(const std::string& text);
    // One of the panel's views shows at a time: the switches, the transfer view or a question.
    void ShowView(engine::GameObject* view);
    void OnCodeTyped();
    bool _linking = false;
    bool _lookAlike = false;
    bool _fieldWired = false;
    engine::SubscriptionSet _fieldEvents;

    // The code made in this run, kept while the game runs so showing the panel never replaces it.
    static inline std::string _code;
};
