#include "app/AutoplayMenu.h"
#include "app/AutoplayErrands.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/backend/GameData.h"
#include "game/backend/ServerTimeSimulator.h"
#include "game/ui/PanelLevelFail.h"
#include "game/ui/PanelLevelWin.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/PopupController.h"
#include "game/ui/Popups.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/WaitingScreen.h"

#include <algorithm>
#include <chrono>

using namespace engine;

namespace autoplay {

namespace {
// A person needs a moment between two touches; the screens also animate in.
constexpr double kTouchGap = 0.4;
// Game seconds between tries while the save cannot be written.
constexpr double kStoreRetryGap = 0.5;
constexpr double kStoreRestSeconds = 0.1;

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The live instance without a search that logs when there is none.
template <typename T> T* Live() {
    if (T* t = T::InstanceIfAlive()) return t;
    return FindObjectOfType<T>();
}
} // namespace

MenuDriver::MenuDriver(MenuHooks hooks) : _hooks(std::move(hooks)) {}
MenuDriver::~MenuDriver() = default;

void MenuDriver::Add(std::unique_ptr<ScreenHandler> handler) { _handlers.push_back(std::move(handler)); }

void MenuDriver::AddBefore(std::string_view name, std::unique_ptr<ScreenHandler> handler) {
    auto at = std::find_if(_handlers.begin(), _handlers.end(),
                           [name](const std::unique_ptr<ScreenHandler>& h) { return h->Name() == name; });
    _handlers.insert(at, std::move(handler));
}

double MenuDriver::Now() const { return Time::unscaledTimeAsDouble(); }

double MenuDriver::SinceMenu() const { return Now() - _menuSince; }

void MenuDriver::OnBattlePrepared() {
    // The battle has until the stall limit to start.
    _menuSince = Now();
    _waitUntil = -1.0;
    _waitWhy.clear();
    for (const std::unique_ptr<ScreenHandler>& handler : _handlers)
        handler->OnBattlePrepared();
}

void MenuDriver::OnBackInMenu() {
    _menuSince = Now();
    _waitUntil = -1.0;
    _waitWhy.clear();
}

void MenuDriver::WaitUntil(double until, std::string why) {
    _waitUntil = until;
    _waitWhy = std::move(why);
}

bool MenuDriver::Away(double seconds) { return _hooks.away && seconds > 0.0 && _hooks.away(seconds); }

void MenuDriver::Pause(double seconds) { _nextLook = std::max(_nextLook, Now() + seconds); }

void MenuDriver::Stall(const std::string& reason) {
    if (_stalled) return;
    if (_storeDownSince >= 0.0) {
        if (WaitForStore()) {
            _menuSince = Now();
            return;
        }
        _stalled = true;
        if (_hooks.stall)
            _hooks.stall("the save could not be written for " +
                         std::to_string(static_cast<int>(WallSeconds() - _storeDownSince)) + " s (" + _storeWhy +
                         "); then " + reason);
        return;
    }
    _stalled = true;
    if (_hooks.stall) _hooks.stall(reason);
}

bool MenuDriver::WaitForStore() {
    // A disk that is full, locked or read-only is the machine's trouble, not the game's: a person
    // keeps trying for a while, on the wall clock, since game time may run far faster.
    if (WallSeconds() - _storeDownSince >= kStoreWaitSeconds) return false;
    Pause(kStoreRetryGap);
    if (_hooks.rest) _hooks.rest(kStoreRestSeconds);
    return true;
}

void MenuDriver::StoreFailing(const std::string& why) {
    if (_storeDownSince < 0.0) {
        _storeDownSince = WallSeconds();
        Log::Warning("Autoplay: the save cannot be written (" + why + "); retrying for up to " +
                     std::to_string(static_cast<int>(kStoreWaitSeconds)) + " s");
    }
    _storeWhy = why;
    for (const std::unique_ptr<ScreenHandler>& handler : _handlers)
        handler->OnSaveRefused();
    if (!WaitForStore()) Stall("the save still fails");
}

void MenuDriver::StoreWritable() {
    if (_storeDownSince < 0.0) return;
    Log::Info("Autoplay: the save can be written again after " +
              std::to_string(static_cast<int>(WallSeconds() - _storeDownSince)) + " s");
    _storeDownSince = -1.0;
    _storeWhy.clear();
    _menuSince = Now();
}

void MenuDriver::TapAt(Vector2 screen) {
    if (_hooks.tap) _hooks.tap(screen);
    Pause(kTouchGap);
}

bool MenuDriver::Tappable(Button* button) {
    if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) return false;
    auto* rt = button->GetComponent<RectTransform>();
    if (!rt) return false;
    const Vector2 at = rt->screenRect().center();
    const Vector2 screen = Input::screenSize();
    if (at.x < 0.0f || at.y < 0.0f || at.x > screen.x || at.y > screen.y) return false;
    UIRaycastHit hit;
    return UI::Raycast(at, hit) && hit.button == button && hit.interactable;
}

bool MenuDriver::Tap(Button* button) {
    if (!Tappable(button)) return false;
    TapAt(button->GetComponent<RectTransform>()->screenRect().center());
    return true;
}

Button* MenuDriver::In(GameObject* holder) {
    if (!holder || !holder->activeInHierarchy()) return nullptr;
    for (Button* b : holder->GetComponentsInChildren<Button>())
        if (Tappable(b)) return b;
    return nullptr;
}

void MenuDriver::Update() {
    if (_stalled || Now() < _nextLook) return;
    std::string_view showing = "nothing the player knows";
    for (const std::unique_ptr<ScreenHandler>& handler : _handlers) {
        if (handler->Handle(*this)) {
            showing = handler->Name();
            break;
        }
        if (_stalled) return;
    }
    if (_stalled) return;
    // Nothing moved the run on for too long (waits the player chose do not count).
    const double since = std::max(_menuSince, _waitUntil);
    if (Now() - since > kStuckSeconds && WantsBattle()) {
        Stall("no battle started for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s of game time" +
              (_waitWhy.empty() ? std::string() : " after waiting for " + _waitWhy) +
              " (on screen: " + std::string(showing) + ")");
    }
}

namespace {

// Fades and the waiting screen: nothing to touch, the game is busy.
class BusyScreen final : public ScreenHandler {
  public:
    std::string_view Name() const override { return "busy"; }
    bool Handle(MenuDriver& driver) override {
        const ScreenFade* fade = Live<ScreenFade>();
        const WaitingScreen* waiting = WaitingScreen::instance();
        const bool busy = (fade && fade->Coverage() > 0.0f) || (waiting && waiting->IsShown());
        if (!busy) {
            _since = -1.0;
            return false;
        }
        if (_since < 0.0) _since = driver.Now();
        if (driver.Now() - _since > kStuckSeconds)
            driver.Stall(std::string(waiting && waiting->IsShown() ? "the waiting screen" : "a screen fade") +
                         " stayed up for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s");
        return true;
    }

  private:
    double _since = -1.0;
};

// Every popup over the menu closes through one of these buttons; the no-lives popup is closed too
// (the menu then waits for a life) unless a handler before this one took another way out.
class Popups final : public ScreenHandler {
  public:
    std::string_view Name() const override { return "popups"; }
    bool Handle(MenuDriver& driver) override {
        GameObject* popup = TopPopup();
        if (!popup) {
            _popup = {};
            return false;
        }
        if (!_popup || _popup.get() != popup) {
            _popup = popup;
            _since = driver.Now();
            _taps = 0;
            _refillTapped = false;
        }
        if (popup->GetComponent<Popup_NoLives>() && RefillLives(driver, popup)) return true;
        if (driver.Tap(CloseButtonOf(popup))) {
            if (++_taps > 3) driver.Stall("the popup " + popup->name() + " does not close");
            return true;
        }
        // Some popups show their close button after a while.
        if (driver.Now() - _since > kStuckSeconds)
            driver.Stall("the popup " + popup->name() + " shows no way to close it");
        return true;
    }

    // A video for lives when one is ready, else all lives for gems when the player has them.
    bool RefillLives(MenuDriver& driver, GameObject* popup) {
        if (_refillTapped) return false; // one try per popup, then it is closed
        const BackendCore::User* user = BackendCore::GameData::User();
        const BackendCore::GameDataScriptable* config = BackendCore::GameData::Config();
        const auto* noLives = popup->GetComponent<Popup_NoLives>();
        Button* button = nullptr;
        if (RewardedVideo::Available()) button = MenuDriver::In(noLives->btnWatchAd.get());
        if (!button && user && config && user->wallet.hardCurrency >= config->refillAllLivesCost)
            button = MenuDriver::In(noLives->btnRefill.get());
        if (!button) return false;
        _refillTapped = driver.Tap(button);
        return _refillTapped;
    }

    static Button* CloseButtonOf(GameObject* popup) {
        if (const auto* p = popup->GetComponent<Popup_LootBox>()) return MenuDriver::In(p->btnClose.get());
        if (const auto* p = popup->GetComponent<Popup_NoLives>()) return MenuDriver::In(p->closeButton.get());
        if (const auto* p = popup->GetComponent<Popup_NewItem>()) return MenuDriver::In(p->closeButton.get());
        if (const auto* p = popup->GetComponent<Popup_Ability>()) return MenuDriver::In(p->closeButton.get());
        // A kept save is left where it is: the career carries on with the record it was given.
        if (const auto* p = popup->GetComponent<Popup_RestoreSave>()) return MenuDriver::In(p->notNowButton.get());
        return nullptr;
    }

    // The popup drawn last (on top) under the popups' container.
    static GameObject* TopPopup() {
        const PopupController* controller = Live<PopupController>();
        GameObject* container = controller ? controller->popupContainer.get() : nullptr;
        if (!container || !container->activeInHierarchy()) return nullptr;
        const auto& children = container->transform()->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            GameObject* go = (*it)->gameObject();
            if (go->activeInHierarchy() && !go->IsDestroying()) return go;
        }
        return nullptr;
    }

  private:
    Ref<GameObject> _popup;
    double _since = 0.0;
    int _taps = 0;
    bool _refillTapped = false;
};

// The win and fail panels: continue once the button shows.
class ResultPanels final : public ScreenHandler {
  public:
    std::string_view Name() const override { return "result"; }
    bool Handle(MenuDriver& driver) override {
        Button* next = nullptr;
        if (const auto* win = FindObjectOfType<PanelLevelWin>())
            next = MenuDriver::In(win->btnContinue.get());
        if (const auto* fail = FindObjectOfType<PanelLevelFail>(); fail && !next)
            next = MenuDriver::In(fail->btnContinue.get());
        if (!next) return false;
        driver.Tap(next);
        return true;
    }
};

// The menu: play the next battle while lives allow. Out of lives, a video or gems refill them
// through the no-lives popup (tapping play opens it); otherwise the player waits for the next life,
// away from the game when the run allows it.
class MenuScreen final : public ScreenHandler {
  public:
    std::string_view Name() const override { return "menu"; }
    bool Handle(MenuDriver& driver) override {
        const auto* menu = FindObjectOfType<PanelMenu>();
        Button* play = menu ? MenuDriver::In(menu->btnPlay.get()) : nullptr;
        if (!play) return false;
        if (!driver.WantsBattle()) return true;
        const BackendCore::User* user = BackendCore::GameData::User();
        const BackendCore::GameDataScriptable* config = BackendCore::GameData::Config();
        if (user && config && user->lastUnlockedLevel >= config->liveFreeLevels &&
            user->userLives.current <= 0) {
            const bool refill =
                RewardedVideo::Available() || user->wallet.hardCurrency >= config->refillAllLivesCost;
            if (refill && _refillTries < 2) {
                ++_refillTries;
                driver.Tap(play);
                return true;
            }
            if (!_waiting) {
                const BackendCore::Ticks left =
                    user->userLives.GetTimeToNextEnergyRefill(BackendCore::ServerTimeSimulator::ServerTime());
                const double seconds = std::max(0.0, BackendCore::ticks::ToSeconds(left));
                // Back a moment after the life is due: the menu's countdown credits it.
                if (driver.Away(seconds + 1.0))
                    driver.WaitUntil(driver.Now() + 5.0, "a life");
                else
                    driver.WaitUntil(driver.Now() + seconds + 2.0, "a life");
                _waiting = true;
            }
            return true;
        }
        _waiting = false;
        _refillTries = 0;
        if (driver.Tap(play) && ++_plays > 3) driver.Stall("the play button starts no battle");
        return true;
    }
    void OnBattlePrepared() override {
        _plays = 0;
        _waiting = false;
        _refillTries = 0;
    }
    void OnSaveRefused() override {
        _plays = 0;
        _refillTries = 0;
    }

  private:
    int _plays = 0;
    int _refillTries = 0;
    bool _waiting = false;
};

} // namespace

void AddStandardScreens(MenuDriver& driver) {
    driver.Add(std::make_unique<BusyScreen>());
    driver.Add(std::make_unique<Popups>());
    driver.Add(std::make_unique<ResultPanels>());
    driver.Add(MakeMenuErrands());
    driver.Add(std::make_unique<MenuScreen>());
}

} // namespace autoplay
