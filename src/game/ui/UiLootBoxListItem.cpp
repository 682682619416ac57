/*
 * Drives one loot-box row through its states: idle, timer running, unlocked and finally claimed.
 * The row keeps only the box's uid and looks the box up in the player record when needed.
 * ReDrawIcon picks the visible buttons and subscribes to server time while a timer runs;
 * OnServerTime then updates the countdown and returns to ReDrawIcon when the box unlocks. Button
 * handlers raise the waiting screen, pause briefly, send the request and refresh both row and
 * panel from the reply.
 */
#include "game/ui/UiLootBoxListItem.h"
#include "game/ui/UiCalls.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/GameData.h"
#include "game/backend/ServerTimeSimulator.h"
#include "game/core/GameManager.h"
#include "game/core/LateInvoker.h"
#include "game/fx/SoundManager.h"
#include "game/ui/MenuSubPanel_LootBox.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/PopupController.h"
#include "game/ui/TooltipController.h"
#include "game/ui/WaitingScreen.h"

using BackendCore::GameData;
using BackendCore::LootBox;
using BackendCore::ServerTimeSimulator;
using BackendCore::Ticks;

namespace {
using namespace uicalls;
bool AnyTimerRunning() {
    const BackendCore::User* user = GameData::User();
    if (!user) return false;
    for (const LootBox& box : user->inventory.lootBoxes)
        if (box.currentTimer.IsRunning()) return true;
    return false;
}
std::int32_t UnlockNowCost(double minutes) {
    const BackendCore::GameDataScriptable* config = GameData::Config();
    return config ? config->GetUnlockNowCost(static_cast<float>(minutes)) : 0;
}
// Whole minutes of a duration, truncated.
double WholeMinutes(Ticks span) { return static_cast<double>(span / BackendCore::ticks::PerMinute); }
} // namespace

std::string UiLootBoxListItem::WaitTimeText(float unlockMinutes) {
    const Ticks d = BackendCore::ticks::FromMinutesToMillisecond(unlockMinutes);
    using namespace BackendCore::ticks;
    // Each unit is the remainder within the next larger one: 90.5 minutes gives 1, 30 and 30,
    // printed as "1h 30m30s". Zero units are left out, so a zero duration gives an empty string.
    const long long hours = d / PerHour % 24;
    const long long minutes = d / PerMinute % 60;
    const long long seconds = d / PerSecond % 60;
    std::string text;
    if (d >= PerHour) text += std::to_string(hours) + "h ";
    if (minutes > 0) text += std::to_string(minutes) + "m";
    if (seconds > 0) text += std::to_string(seconds) + "s";
    return text;
}

// Null without a player, without a uid, or once the record no longer holds the box, so callers
// check the result each time.
LootBox* UiLootBoxListItem::lootBox() const {
    BackendCore::User* user = GameData::User();
    return user && !_uid.empty() ? user->inventory.FindLootBox(_uid) : nullptr;
}

void UiLootBoxListItem::Initialize(LootBox* box, MenuSubPanel_LootBox* lootBoxPanel) {
    _uid = box ? box->uid : "";
    _lootBoxPanel = lootBoxPanel;
    ReDrawIcon();
}

void UiLootBoxListItem::ReDrawIcon() {
    LootBox* box = lootBox();
    if (!box) return;
    // Brings the box up to server time first, because the branches below depend on `unlocked`.
    box->UpdateState(ServerTimeSimulator::ServerTime());
    // Everything is hidden first and each branch shows only its own widgets: open for an unlocked
    // box, unlock-now with the countdown for a running one, unlock-now with the start button for
    // an idle one.
    SetActive(btnUnlockNow, false);
    SetActive(btnWait, false);
    SetActive(btnOpen, false);
    SetActive(timerIcon, false);
    if (currentTimer) currentTimer->gameObject()->SetActive(false);
    if (box->unlocked) {
        SetActive(btnOpen, true);
        return;
    }
    SetActive(btnUnlockNow, true);
    if (box->currentTimer.IsRunning()) {
        if (_lootBoxPanel && _lootBoxPanel->menuPanel)
            _lootBoxPanel->menuPanel->UpdateCurrentlyRunningTimer();
        if (currentTimer) {
            currentTimer->text = "";
            currentTimer->gameObject()->SetActive(true);
        }
        SetActive(timerIcon, true);
        _serverTick =
            ServerTimeSimulator::onSimulatedServerTimeUpdated.Subscribe([this](Ticks t) { OnServerTime(t); });
        // Fills the countdown and price right away instead of leaving them blank until the next
        // tick.
        OnServerTime(ServerTimeSimulator::ServerTime());
        return;
    }
    SetActive(btnWait, true);
    if (btnWaitTimeLabel) btnWaitTimeLabel->text = WaitTimeText(box->data.unlockTime);
    const Ticks d = BackendCore::ticks::FromMinutesToMillisecond(box->data.unlockTime);
    if (labelUnlockNowPrice) labelUnlockNowPrice->text = std::to_string(UnlockNowCost(WholeMinutes(d)));
}

// ReDrawIcon shows the start button without looking at other boxes, so this must run after it to
// hide the button while some timer is running.
void UiLootBoxListItem::RefreshRunTimerBtn(bool isTimerRunningOnSomeBox) {
    if (isTimerRunningOnSomeBox) {
        SetActive(btnWait, false);
        return;
    }
    const LootBox* box = lootBox();
    if (box && !box->unlocked) SetActive(btnWait, true);
}

void UiLootBoxListItem::OnServerTime(Ticks dateTime) {
    LootBox* box = lootBox();
    if (!box) {
        // The box has left the record, so there is nothing more to count and the row stops
        // listening.
        _serverTick.Reset();
        return;
    }
    box->UpdateState(dateTime);
    if (box->unlocked) {
        // ReDrawIcon's unlocked branch does not end the subscription, so it is dropped here first.
        _serverTick.Reset();
        ReDrawIcon();
        if (_lootBoxPanel) _lootBoxPanel->RefreshRunTimerButtons();
        return;
    }
    if (currentTimer)
        currentTimer->text = "TIME LEFT\n" + LootBox::GetTimeString(box->currentTimer, dateTime);
    // The price falls with the time left, counted in whole minutes: 12 minutes 40 seconds is
    // priced as 12.
    if (labelUnlockNowPrice)
        labelUnlockNowPrice->text =
            std::to_string(UnlockNowCost(WholeMinutes(box->currentTimer.TimeLeft(dateTime))));
}

// `name` matters only for the component's own Invoke, used when there is no LateInvoker.
void UiLootBoxListItem::Later(float delay, const std::string& name, std::function<void()> action) {
    if (LateInvoker* invoker = LateInvoker::instance())
        invoker->Invoke(delay, std::move(action));
    else
        Invoke(name, delay, std::move(action));
}

void UiLootBoxListItem::OnBtnStartTimer() {
    const LootBox* box = lootBox();
    if (!box) return;
    if (box->unlocked || box->currentTimer.IsRunning()) {
        engine::Log::Error("This loot box is unlocked or currently opening!");
        return;
    }
    // One timer at a time across the whole inventory, not just for this row.
    if (AnyTimerRunning()) {
        engine::Log::Error("There is already running timer!");
        return;
    }
    ShowWaiting(true);
    engine::Ref<UiLootBoxListItem> self = this;
    // Copied into the callback so that the delayed request does not read the row, which may be
    // gone by then.
    const std::string uid = _uid;
    Later(0.2f, "StartTimerDelayed", [self, uid] {
        GameData::StartLootBoxTimer(uid, [self](const BackendCore::StartLootBoxTimerResponse& response) {
            // Closed before the checks, so a failed request or a destroyed row does not leave the
            // waiting screen up.
            ShowWaiting(false);
            if (!response.success || !self) return;
            self->ReDrawIcon();
            if (self->_lootBoxPanel) self->_lootBoxPanel->RefreshRunTimerButtons();
        });
    });
}

void UiLootBoxListItem::OnBtnUnlockNow() {
    const LootBox* box = lootBox();
    const BackendCore::User* user = GameData::User();
    if (!box || !user || box->unlocked) return;
    const Ticks now = ServerTimeSimulator::ServerTime();
    // A running box is priced by its remaining time, an idle one by its full unlock time.
    const double minutes = box->currentTimer.IsRunning() ? WholeMinutes(box->currentTimer.TimeLeft(now))
                                                         : static_cast<double>(box->data.unlockTime);
    if (user->wallet.hardCurrency < UnlockNowCost(minutes)) {
        Toast("You don't have enough gems.");
        return;
    }
    ShowWaiting(true);
    engine::Ref<UiLootBoxListItem> self = this;
    const std::string uid = _uid;
    Later(1.0f, "UnlockNowDelayed", [self, uid] {
        GameData::UnlockLootBoxImmediately(uid,
                                           [self](const BackendCore::UnlockLootBoxImmediatelyResponse& r) {
                                               ShowWaiting(false);
                                               if (!r.success) return;
                                               // The sound confirms the payment even if the row has
                                               // since been destroyed; only the redraw needs the
                                               // row.
                                               SoundManager::Play(SfxType::Purchase);
                                               if (!self) return;
                                               self->_serverTick.Reset();
                                               self->ReDrawIcon();
                                               if (self->_lootBoxPanel)
                                                   self->_lootBoxPanel->RefreshRunTimerButtons();
                                           });
    });
}

void UiLootBoxListItem::OnBtnOpen() {
    LootBox* box = lootBox();
    if (!box) return;
    // Updated at the moment of the tap, so a timer that ended since the last tick is taken into
    // account.
    box->UpdateState(ServerTimeSimulator::ServerTime());
    if (!box->unlocked) return;
    ShowWaiting(true);
    engine::Ref<UiLootBoxListItem> self = this;
    // Held separately from the row, because the panel and menu must still be updated if the row is
    // gone when the reply comes.
    engine::Ref<MenuSubPanel_LootBox> panel = _lootBoxPanel;
    const std::string uid = _uid;
    Later(0.5f, "OpenDelayed", [self, panel, uid] {
        GameData::ClaimLootBoxReward(uid, [self, panel](const BackendCore::ClaimLootBoxRewardResponse& r) {
            if (!r.success) {
                Toast("Something went wrong...");
                ShowWaiting(false);
                return;
            }
            PanelMenu* menu = panel ? panel->menuPanel.get() : nullptr;
            if (menu) menu->UpdateCurrentlyRunningTimer();
            // A new hero lights the menu icon if there is one; the stored flag is set either way.
            if (r.rewardData && !r.rewardData->rewardHero.empty()) {
                if (menu && menu->newHeroIcon) menu->newHeroIcon->SetActive(true);
                engine::SettingsStore::Main().SetInt(GameManager::KEY_NEW_HERO, 1);
            }
            if (panel) panel->OnLootBoxRemoved();
            // The row's object is removed with a one-second delay, after the panel has been told
            // that the box is gone.
            if (self) engine::Object::Destroy(self->gameObject(), 1.0f);
            if (r.rewardData) {
                // Three ways to show the reward, in order: the replacement hook, the popup, the
                // toast. The popup is created inside the condition, which is why that branch is
                // empty.
                if (MenuSubPanel_LootBox::openLootBoxPopup) {
                    MenuSubPanel_LootBox::openLootBoxPopup(*r.rewardData);
                } else if (PopupController* popups = PopupController::Instance();
                           popups && popups->CreateLootBoxPopup(*r.rewardData)) {
                } else {
                    // No popup to show it in: the reward goes to the toast.
                    const std::string text = MenuSubPanel_LootBox::RewardText(*r.rewardData);
                    engine::Log::Info("Loot box opened: " + text);
                    Toast(text);
                }
            }
            ShowWaiting(false);
        });
    });
}

// The subscribed callback holds a plain `this`, so the subscription must not outlive the
// component.
void UiLootBoxListItem::OnDestroy() { _serverTick.Reset(); }
