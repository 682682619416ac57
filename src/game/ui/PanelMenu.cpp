/*
 * Fills the main menu from the player's record and the config, and keeps it current while it
 * shows. Show draws everything once and then subscribes to wallet changes, server time ticks,
 * swipes and the replacement of the whole record; Hide and OnDestroy drop those subscriptions.
 * Swipes step through the sub panels in a ring, and ActivateSubPanel swaps the active one.
 * OnButtonPlay checks the level and the lives, spends a life through the backend where one is due,
 * and then starts the battle behind a fade. The user may be null until the backend is ready, so
 * the methods test for it.
 */
#include "game/ui/PanelMenu.h"
#include "game/ui/PopupController.h"

#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/time/Time.h"
#include "game/backend/BackendProviderLocalSave.h"
#include "game/backend/GameData.h"
#include "game/backend/ServerTimeSimulator.h"
#include "game/core/GameManager.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"
#include "game/services/AdCalls.h"
#include "game/services/AnalyticsInitialization.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/SwipeDetector.h"
#include "game/ui/TooltipController.h"
#include "game/ui/UiCalls.h"
#include "game/ui/WaitingScreen.h"

#include <algorithm>
#include <cmath>

using BackendCore::GameData;
using BackendCore::ServerTimeSimulator;
using BackendCore::Ticks;
using Veltrano::CrossPlatformVibration;
using Veltrano::VibrationIntensity;

namespace {
std::string Fraction(std::int32_t a, std::int32_t b) { return std::to_string(a) + "/" + std::to_string(b); }
} // namespace

// Starts with a space and doesn't pad the numbers: 754 seconds become " 12m 34s" and 65 become "
// 1m 5s". Parts of a second are dropped.
std::string PanelMenu::LivesTimerText(Ticks remaining) {
    const long long seconds = remaining / BackendCore::ticks::PerSecond;
    return " " + std::to_string((seconds / 60) % 60) + "m " + std::to_string(seconds % 60) + "s";
}

bool PanelMenu::RewardedAdAvailable() { return RewardedVideo::Available(); }

void PanelMenu::ShowSaveNotice() {
    // Once: a kept copy of an earlier save is named to the player, then the message is gone.
    // A copy that can be brought back is offered instead (when the first start passed it by).
    if (Popup_RestoreSave::Offer({})) return;
    // Reached only when no copy was offered. After an offer the notice stays stored, so a later
    // Show can still bring it.
    auto& store = engine::SettingsStore::Main();
    const std::string notice = store.GetString(BackendCore::BackendProviderLocalSave::NoticeKey);
    if (notice.empty()) return;
    uicalls::Toast(notice);
    store.DeleteKey(BackendCore::BackendProviderLocalSave::NoticeKey);
}

// Only reads the stored flags, where 1 means something new and a missing key counts as 0. Whoever
// sets a flag while the menu shows must call this afterwards.
void PanelMenu::UpdateBadges() {
    auto& store = engine::SettingsStore::Main();
    if (newHeroIcon) newHeroIcon->SetActive(store.GetInt(GameManager::KEY_NEW_HERO, 0) == 1);
    if (newGoodiesIcon) newGoodiesIcon->SetActive(store.GetInt(GameManager::KEY_NEW_GOODIES, 0) == 1);
    if (newLootBoxIcon) newLootBoxIcon->SetActive(store.GetInt(GameManager::KEY_NEW_LOOT_BOX, 0) == 1);
}

void PanelMenu::Show() {
    // Set when a battle starts, so it has to be cleared here or the play button would stay dead
    // after the return to the menu.
    _starting = false;
    // Read once, so the ad timer, the loot boxes and the lives are all judged at the same moment.
    const Ticks now = ServerTimeSimulator::ServerTime();
    BackendCore::User* user = GameData::User();
    const BackendCore::GameDataScriptable* config = GameData::Config();
    const int level = user ? user->lastUnlockedLevel : 0;

    if (rewardedBtn && user) {
        // A running cooldown hides the button whatever the level. Otherwise, from adFreeLevels on,
        // it shows when a video is available.
        if (user->rewardedVdoTimer.IsRunning() && user->rewardedVdoTimer.TimeLeft(now) > 0)
            rewardedBtn->SetActive(false);
        else if (config && level >= config->adFreeLevels)
            rewardedBtn->SetActive(RewardedAdAvailable());
    }
    if (menuSparks) menuSparks->emissionEnabled = true;
    if (SwipeDetector* swipe = SwipeDetector::Instance())
        _swipes = swipe->RegiesterSwipeListener([this](engine::Vector2 dir) { OnSwipe(dir); }, true);
    if (user) {
        // Must come before UpdateBadges: a box whose time ran out while the menu was hidden is
        // unlocked here and sets the flag the badge is drawn from.
        for (BackendCore::LootBox& box : user->inventory.lootBoxes) {
            box.UpdateState(now);
            if (box.unlocked) engine::SettingsStore::Main().SetInt(GameManager::KEY_NEW_LOOT_BOX, 1);
        }
    }
    UpdateBadges();

    BaseUiPanel::Show();
    ShowSaveNotice();

    if (user) _walletUpdates = user->wallet.onWalletUpdated.Subscribe([this] { OnWalletUpdated(); });
    OnWalletUpdated();
    ActivateSubPanel("Hero", 0);
    ShowRecord();
    // The server's record may replace the game's while the menu shows (a sync, another device linked).
    _recordReplaced = GameData::onRecordReplaced.Subscribe([this] {
        // The old subscription belongs to the replaced record's wallet. Without a new one, later
        // changes to the coins and gems would not reach the labels.
        if (BackendCore::User* u = GameData::User())
            _walletUpdates = u->wallet.onWalletUpdated.Subscribe([this] { OnWalletUpdated(); });
        ShowRecord();
        OnWalletUpdated();
        UpdateCurrentlyRunningTimer();
        UpdateLivesUi(ServerTimeSimulator::ServerTime());
    });
    UpdateCurrentlyRunningTimer();
    // Credits lives that came due while the menu was hidden, before the first count is drawn.
    if (user) user->userLives.RecalculateLiveTimer(now);
    if (livesLabel) livesLabel->text = "";
    if (livesTimer) livesTimer->text = "";
    UpdateLivesUi(now);
    _livesTick =
        ServerTimeSimulator::onSimulatedServerTimeUpdated.Subscribe([this](Ticks t) { UpdateLivesUi(t); });
}

void PanelMenu::ShowRecord() {
    const BackendCore::User* user = GameData::User();
    const BackendCore::GameDataScriptable* config = GameData::Config();
    const int level = user ? user->lastUnlockedLevel : 0;
    // The same limit decides in OnButtonPlay whether a battle costs a life. With liveFreeLevels at
    // 5, the bar is hidden at level value 4 and shown from 5 on.
    if (livesBar) livesBar->SetActive(config && level >= config->liveFreeLevels);
    if (levelLabel) levelLabel->text = "LEVEL " + std::to_string(static_cast<long long>(level) + 1);
    if (starLabel) {
        const BackendCore::InventoryItem* star =
            user ? user->inventory.GetItem(BackendCore::InventoryItemType::Star) : nullptr;
        starLabel->text = std::to_string(star ? star->amount : 0);
    }
}

void PanelMenu::Hide() {
    _recordReplaced.Reset();
    _livesTick.Reset();
    if (menuSparks) menuSparks->emissionEnabled = false;
    _swipes.Reset();
    _walletUpdates.Reset();
    BaseUiPanel::Hide();
    // The pointer is cleared so that the next Show, which opens "Hero", doesn't deactivate this
    // sub panel a second time.
    if (_currentSubPanelData) {
        _currentSubPanelData->Deactivate();
        _currentSubPanelData = nullptr;
    }
}

void PanelMenu::OnDestroy() {
    _recordReplaced.Reset();
    _livesTick.Reset();
    _swipes.Reset();
    _walletUpdates.Reset();
    // Hide leaves the loot box tick running; it ends here, when the box is done, or when
    // UpdateCurrentlyRunningTimer starts over.
    _lootBoxTick.Reset();
}

// Shows the given amounts, at least 0, and holds them for the delay while the real wallet may
// already have changed. Called at time 10 with a delay of 2, it makes OnWalletUpdated ignore
// changes until 12; then the real amounts appear.
void PanelMenu::ShowWalletFrom(int coins, int gems, float delay) {
    if (totalCoins) totalCoins->text = std::to_string(std::max(0, coins));
    if (totalGems) totalGems->text = std::to_string(std::max(0, gems));
    _walletHeldUntil = engine::Time::timeAsDouble() + delay;
    Invoke("ShowWallet", delay, [this] {
        // Cleared before the call below, which would otherwise return without drawing if the timer
        // fired slightly ahead of the held time.
        _walletHeldUntil = -1.0;
        OnWalletUpdated();
    });
}

void PanelMenu::OnWalletUpdated() {
    const BackendCore::User* user = GameData::User();
    if (!user || engine::Time::timeAsDouble() < _walletHeldUntil) return;
    if (totalCoins) totalCoins->text = std::to_string(user->wallet.softCurrency);
    if (totalGems) totalGems->text = std::to_string(user->wallet.hardCurrency);
}

// Runs on each server time tick and also directly after changes. The count is drawn first and the
// timer blanked, so full lives show "5/5" with no countdown.
void PanelMenu::UpdateLivesUi(Ticks serverTime) {
    BackendCore::User* user = GameData::User();
    if (!user) return;
    BackendCore::LivesData& lives = user->userLives;
    const std::int32_t max = lives.max;
    if (livesLabel) livesLabel->text = Fraction(lives.current, max);
    if (livesTimer) livesTimer->text = "";
    if (lives.current >= max) return;
    const Ticks remaining = lives.GetTimeToNextEnergyRefill(serverTime);
    // The wait is over, so the lives are recalculated. If they are still below the maximum, the
    // next call draws the new count and countdown.
    if (remaining <= 0) {
        lives.RecalculateLiveTimer(serverTime);
        if (lives.current >= max) {
            if (livesLabel) livesLabel->text = Fraction(max, max);
            // Nothing is left to count down, so the ticks stop; the next Show subscribes again.
            _livesTick.Reset();
        }
        return;
    }
    if (livesTimer) livesTimer->text = LivesTimerText(remaining);
}

// Finds the first loot box that is still locked and has a running timer, and follows that one. It
// starts by dropping the old tick, so calling it again never leaves two running.
void PanelMenu::UpdateCurrentlyRunningTimer() {
    _lootBoxTick.Reset();
    _currentlyRunning.clear();
    const Ticks now = ServerTimeSimulator::ServerTime();
    if (BackendCore::User* user = GameData::User()) {
        for (BackendCore::LootBox& box : user->inventory.lootBoxes) {
            box.UpdateState(now);
            if (box.unlocked) continue;
            if (box.currentTimer.IsRunning()) {
                // Keeps the uid and not a pointer: the inventory can change or be replaced between
                // ticks, and OnServerTimeUpdated looks the box up anew each time.
                _currentlyRunning = box.uid;
                break;
            }
        }
    }
    if (!_currentlyRunning.empty()) {
        _lootBoxTick = ServerTimeSimulator::onSimulatedServerTimeUpdated.Subscribe(
            [this](Ticks t) { OnServerTimeUpdated(t); });
    } else if (lootBoxTimer) {
        lootBoxTimer->text = "";
    }
}

// Ends its own subscription once the box is unlocked or no longer in the inventory. It doesn't
// look for another running box; that is left to UpdateCurrentlyRunningTimer.
void PanelMenu::OnServerTimeUpdated(Ticks dateTime) {
    BackendCore::User* user = GameData::User();
    BackendCore::LootBox* box =
        user && !_currentlyRunning.empty() ? user->inventory.FindLootBox(_currentlyRunning) : nullptr;
    if (box) box->UpdateState(dateTime);
    if (box && !box->unlocked) {
        if (lootBoxTimer)
            lootBoxTimer->text = BackendCore::LootBox::GetTimeString(box->currentTimer, dateTime);
        return;
    }
    if (lootBoxTimer) lootBoxTimer->text = "";
    _lootBoxTick.Reset();
}

void PanelMenu::OnSwipe(engine::Vector2 dir) {
    // Lets only clearly sideways swipes through: an x of 0.9 goes to the previous panel, -0.9 to
    // the next, and 0.6 does nothing. Written as a negated test, it also turns away NaN.
    if (!(std::fabs(dir.x) > 0.85f)) return;
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Light);
    SoundManager::Play(SfxType::Swipe);
    if (dir.x > 0.0f)
        PreviousPanel();
    else
        NextPanel();
}

void PanelMenu::PreviousPanel() {
    if (subPanels.empty()) return;
    const int count = static_cast<int>(subPanels.size());
    // Wraps around: with five panels, index 0 goes to 4. After an unknown id left _panelIndex at
    // -1, this also lands on the last panel.
    const int index = _panelIndex - 1 < 0 ? count - 1 : _panelIndex - 1;
    if (subPanels[static_cast<std::size_t>(index)].content)
        ActivateSubPanel(subPanels[static_cast<std::size_t>(index)].content->SubPanelId(), 1);
}

void PanelMenu::NextPanel() {
    if (subPanels.empty()) return;
    const int count = static_cast<int>(subPanels.size());
    // Wraps from the last panel to the first. An index of -1 leads to 0, so swiping recovers from
    // an unknown id.
    const int index = _panelIndex + 1 >= count ? 0 : _panelIndex + 1;
    if (subPanels[static_cast<std::size_t>(index)].content)
        ActivateSubPanel(subPanels[static_cast<std::size_t>(index)].content->SubPanelId(), -1);
}

// An unknown id sets _panelIndex to -1 and leaves the current sub panel and title as they are. If
// an id occurs twice, the first entry is taken.
void PanelMenu::ActivateSubPanel(const std::string& subPanelId, int direction) {
    int found = -1;
    for (std::size_t i = 0; i < subPanels.size(); ++i)
        if (subPanels[i].content && subPanels[i].content->SubPanelId() == subPanelId) {
            found = static_cast<int>(i);
            break;
        }
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Light);
    _panelIndex = found;
    if (found < 0) return;
    SubPanelData& entry = subPanels[static_cast<std::size_t>(found)];
    if (titleLabel) titleLabel->Change(entry.title);
    // The old sub panel goes off before the new one comes on. In the other order, choosing the
    // panel that is already open would end with it switched off.
    if (_currentSubPanelData) _currentSubPanelData->Deactivate();
    // Points into subPanels, so that vector must not grow or shrink while a sub panel is active.
    _currentSubPanelData = &entry;
    entry.Activate(direction);
}

// The game is prepared through the fade's callback, or at once when there is no ScreenFade. The
// callback captures nothing, so it doesn't depend on the menu still being there.
void PanelMenu::StartBattle(const std::string& caption) {
    SoundManager::Play(SfxType::Gong);
    auto prepare = [] {
        if (GameManager* gm = GameManager::Instance()) gm->PrepareGame();
    };
    if (ScreenFade* fade = ScreenFade::Instance()) {
        fade->FadeIn(prepare, caption, true);
    } else {
        prepare();
    }
}

void PanelMenu::OnButtonPlay() {
    // One battle per press: a second tap while the fade rises would spend another life.
    if (_starting) return;
    BackendCore::User* user = GameData::User();
    const BackendCore::GameDataScriptable* config = GameData::Config();
    // Returns without setting _starting, so the button works again as soon as the data has
    // arrived.
    if (!user || !config) {
        engine::Log::Error("Play pressed before the backend is ready");
        return;
    }
    const std::string number = std::to_string(static_cast<long long>(user->lastUnlockedLevel) + 1);
    // Early battles cost no life. With liveFreeLevels at 3, a level value of 2 starts "BATTLE 3"
    // directly, while 3 goes on to the lives check and starts as "LEVEL 4".
    if (user->lastUnlockedLevel < config->liveFreeLevels) {
        _starting = true;
        StartBattle("BATTLE " + number);
        return;
    }
    if (user->userLives.current <= 0) {
        AnalyticsInitialization::SendDesignEvent("no_lives");
        if (PopupController* popups = PopupController::Instance()) popups->CreateNoLivesPopup();
        return;
    }
    // Set before the request goes out, because the answer may take a while and a second press in
    // the meantime must not send another.
    _starting = true;
    if (WaitingScreen* waiting = WaitingScreen::instance()) waiting->Show();
    engine::Ref<PanelMenu> self = this;
    GameData::ConsumeLive([self, number](const BackendCore::ConsumeLiveResponse& response) {
        // Hidden before the panel is checked; otherwise a menu destroyed during the request would
        // leave the waiting screen standing.
        if (WaitingScreen* waiting = WaitingScreen::instance()) waiting->Hide();
        if (!self) return;
        if (!response.success) {
            // No battle follows a failed request, so the button has to accept a new press.
            self->_starting = false;
            return;
        }
        self->UpdateLivesUi(ServerTimeSimulator::ServerTime());
        self->StartBattle("LEVEL " + number);
    });
}

// Hides the button first, so a second tap can't ask for another video. Availability is checked
// again because it may have changed since Show, and the claim is sent only after the video was
// watched.
void PanelMenu::OnBtnWatchRewardedVdo() {
    if (rewardedBtn) rewardedBtn->SetActive(false);
    if (!RewardedAdAvailable()) {
        uicalls::Toast("Try again later");
        return;
    }
    RewardedVideo::Show([](bool watched) {
        if (!watched) {
            uicalls::Toast("Try again later");
            return;
        }
        // The gems arrive through the wallet's update event.
        GameData::ClaimRewardedVdo([](const BackendCore::ClaimRewardedVideoResponse& response) {
            uicalls::Toast(response.success ? "Reward granted" : "Try again later");
        });
    });
}
