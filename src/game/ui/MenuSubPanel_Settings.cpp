/*
 * Runs the settings panel: sound and vibration switches, moving a player to this device with a
 * transfer code, and wiping the stored data. The views replace one another through ShowView, and
 * linking and wiping each have a confirmation view in between. Requests to the remote backend
 * answer through callbacks that hold a Ref to the panel and test it, since the panel may be gone
 * by then. The player's own code is kept outside the instance, so it outlives the panel.
 */
#include "game/ui/MenuSubPanel_Settings.h"

#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/BackendProviderRemote.h"
#include "game/backend/TransferCode.h"
#include "game/ui/UiCalls.h"
#include "game/core/GameManager.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"

using Veltrano::CrossPlatformVibration;

void MenuSubPanel_Settings::UpdateLabels() {
    const SoundManager* sound = SoundManager::Find();
    // Without a sound manager the label is worded as for volume 1.
    if (labelAudio) labelAudio->text = AudioText(sound ? sound->masterVolume : 1);
    if (labelVibration) labelVibration->text = VibrationText(CrossPlatformVibration::IsEnabled());
}

// At most one of the four views stays active. Passing null, as when a view is not set in the
// layout, hides them all.
void MenuSubPanel_Settings::ShowView(engine::GameObject* view) {
    for (engine::GameObject* v : {switches.get(), transfer.get(), confirmLink.get(), confirmReset.get()})
        if (v) v->SetActive(v == view);
}

void MenuSubPanel_Settings::Show(int direction) {
    SubPanel::Show(direction);
    ShowView(switches.get());
    // The field is wired once however often the panel is shown. Subscribing again at each Show
    // would run OnBtnLink several times for one submit.
    if (codeField && !_fieldWired) {
        _fieldWired = true;
        engine::Ref<MenuSubPanel_Settings> self = this;
        codeField->normalize = [self](const std::string& typed) {
            const auto read = BackendCore::transfer_code::Read(typed);
            if (self) self->_lookAlike = read.lookAlike;
            // While a link request is under way its progress text keeps the status line, so typing
            // does not overwrite it.
            if (self && read.lookAlike && !self->_linking) self->SetLinkStatus(kLookAlike);
            return read.code;
        };
        codeField->format = [](const std::string& t) { return BackendCore::transfer_code::Format(t); };
        _fieldEvents += codeField->onChanged.Subscribe([self] {
            if (self) self->OnCodeTyped();
        });
        _fieldEvents += codeField->onSubmit.Subscribe([self] {
            if (self) self->OnBtnLink();
        });
    }
    UpdateLabels();
    ShowCode();
}

void MenuSubPanel_Settings::OnBtnShowTransfer() {
    if (!transfer) return;
    ShowView(transfer.get());
    // A code is requested only when there is a label to show it and none is held yet; until the
    // answer comes ShowCode prints the "----" placeholder.
    if (labelTransferCode && _code.empty()) OnBtnNewTransferCode();
    ShowCode();
}

void MenuSubPanel_Settings::OnBtnHideTransfer() {
    if (codeField) codeField->Blur();
    ShowView(switches.get());
}

std::string MenuSubPanel_Settings::CodeText(const std::string& code) {
    // Only a code of full length is grouped by Format; an empty one becomes "----" and any other
    // length is shown unchanged.
    if (code.size() != BackendCore::transfer_code::kLength) return code.empty() ? "----" : code;
    return BackendCore::transfer_code::Format(code);
}

std::string MenuSubPanel_Settings::FieldText(const std::string& typed) {
    return BackendCore::transfer_code::Read(typed).code;
}

void MenuSubPanel_Settings::SetLinkStatus(const std::string& text) {
    if (labelLinkStatus) labelLinkStatus->text = text;
}

void MenuSubPanel_Settings::OnCodeTyped() {
    if (_linking) return;
    // The field keeps only a code's characters; a look-alike just typed says why it did not appear.
    if (!_lookAlike) SetLinkStatus("");
}

void MenuSubPanel_Settings::OnBtnLink() {
    if (_linking || !codeField) return;
    codeField->Blur();
    if (!BackendCore::BackendProviderRemote::Active()) return SetLinkStatus(kOffline);
    if (codeField->text().size() != BackendCore::transfer_code::kLength) return SetLinkStatus(kIncomplete);
    // A layout without the confirmation view links at once, whereas a reset without its own view
    // does nothing.
    if (!confirmLink) return OnBtnConfirmLink();
    ShowView(confirmLink.get());
}

void MenuSubPanel_Settings::OnBtnCancelLink() {
    if (confirmingLink()) ShowView(transfer.get());
}

void MenuSubPanel_Settings::OnBtnConfirmLink() {
    // Back to the transfer view first, because the status line set below reports progress and
    // outcome. When no confirmation is up this changes nothing.
    OnBtnCancelLink();
    auto* remote = BackendCore::BackendProviderRemote::Active();
    if (!remote || !codeField) return SetLinkStatus(kOffline);
    // Set before the request is sent, so the flag is already up if the answer arrives during the
    // call. It blocks a second OnBtnLink, and the callback lowers it for every outcome before
    // looking at which one came.
    _linking = true;
    SetLinkStatus(kLinking);
    if (linkButton) linkButton->interactable = false;
    engine::Ref<MenuSubPanel_Settings> self = this;
    using Outcome = BackendCore::BackendProviderRemote::LinkOutcome;
    remote->Link(codeField->text(), [self](Outcome outcome) {
        if (!self) return;
        self->_linking = false;
        if (self->linkButton) self->linkButton->interactable = true;
        switch (outcome) {
        case Outcome::Linked:
            engine::Log::Info("Settings: this device is linked to the player of the typed code");
            if (self->codeField) self->codeField->SetText("");
            self->SetLinkStatus(kLinked);
            // The code shown was the earlier player's: this player gets one of its own.
            _code.clear();
            self->OnBtnNewTransferCode();
            break;
        case Outcome::UnknownCode: self->SetLinkStatus(kWrongCode); break;
        case Outcome::TooManyTries: self->SetLinkStatus(kTooManyTries); break;
        case Outcome::Offline: self->SetLinkStatus(kOffline); break;
        case Outcome::Busy: self->SetLinkStatus(kBusy); break;
        }
    });
}

void MenuSubPanel_Settings::ShowCode() {
    if (labelTransferCode) labelTransferCode->text = CodeText(_code);
}

void MenuSubPanel_Settings::OnBtnNewTransferCode() {
    auto* remote = BackendCore::BackendProviderRemote::Active();
    if (!remote) return;
    engine::Ref<MenuSubPanel_Settings> self = this;
    remote->RequestTransferCode([self](const std::string& code, const std::string& error) {
        // An empty code means the request failed: the reason is shown as a toast and the code held
        // so far stays.
        if (code.empty()) {
            uicalls::Toast(error.empty() ? "Try again later" : error);
            return;
        }
        // Stored even if the panel has gone, so the next one can show it without another request;
        // only the label needs a live panel.
        _code = code;
        if (self) self->ShowCode();
    });
}

void MenuSubPanel_Settings::Hide() {
    ShowView(switches.get());
    SubPanel::Hide();
}

void MenuSubPanel_Settings::OnBtnChangeAudio() {
    SoundManager* sound = SoundManager::Find();
    if (!sound) {
        engine::Log::Error("Can't find object of type: SoundManager");
        return;
    }
    sound->SwitchAudioOnOff();
    // Read after the switch, so the label tells the new state.
    if (labelAudio) labelAudio->text = AudioText(sound->masterVolume);
}

void MenuSubPanel_Settings::OnBtnChangeVibration() {
    CrossPlatformVibration::TurnOnOffVibration();
    if (labelVibration) labelVibration->text = VibrationText(CrossPlatformVibration::IsEnabled());
}

void MenuSubPanel_Settings::OnBtnResetAllData() {
    if (!confirmReset) return;
    ShowView(confirmReset.get());
}

void MenuSubPanel_Settings::OnBtnCancelReset() {
    // Acts only while the confirmation is up, so a stray call cannot pull the player out of
    // another view.
    if (confirming()) ShowView(switches.get());
}

void MenuSubPanel_Settings::OnBtnConfirmReset() {
    OnBtnCancelReset();
    // This empties the whole main settings store, not just this panel's choices, and must come
    // before StartOver so that the fresh start finds nothing of the old data there.
    engine::SettingsStore::Main().DeleteAll();
    engine::Log::Info("All stored data deleted");
    // The game in memory still holds the old record: start over from a fresh one, as a first start
    // would, instead of refusing every request until a restart.
    if (GameManager* gm = GameManager::Instance()) gm->StartOver();
}
