// The built-in player between battles: gets through every screen that lies over the game (fades,
// popups, result panels, the menu) with touches, and says so when it cannot.
#pragma once

#include "engine/core/Object.h"
#include "engine/util/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace autoplay {

class MenuDriver;

// One kind of screen the player knows how to get through. The driver asks its handlers in order,
// topmost screens first; the first that recognises its screen acts on it (one touch at most) and
// the rest are not asked that frame.
class ScreenHandler {
  public:
    virtual ~ScreenHandler() = default;
    virtual std::string_view Name() const = 0;
    // True when this handler's screen is showing (whether or not it touched anything).
    virtual bool Handle(MenuDriver& driver) = 0;
    // A battle is being prepared: what was tried in the menu worked.
    virtual void OnBattlePrepared() {}
    // A touch's request was refused because the save could not be written: the touches sent so
    // far did work as a person's would, so their count starts again.
    virtual void OnSaveRefused() {}
};

// What the driver needs from the player around it.
struct MenuHooks {
    std::function<void(engine::Vector2)> tap; // one touch at a screen point
    std::function<bool()> wantsBattle;        // another battle is still to be played
    std::function<void(std::string)> stall;   // give up: the run cannot go on
    // Leave the game for that many seconds (the backend's clock moves on); false when this run
    // cannot, and the player waits in the game instead.
    std::function<bool(double)> away;
    // Step away for that many real seconds while the disk will not take the save (a run whose game
    // time races ahead of the wall clock would otherwise give up before the disk comes back).
    std::function<void(double)> rest;
};

class MenuDriver {
  public:
    explicit MenuDriver(MenuHooks hooks);
    ~MenuDriver();

    // The screens this player knows, topmost first. Add before (higher) or after (lower) an
    // existing handler by its name; an unknown name appends.
    void Add(std::unique_ptr<ScreenHandler> handler);
    void AddBefore(std::string_view name, std::unique_ptr<ScreenHandler> handler);

    // One look at the screen between battles; at most one touch.
    void Update();
    // Battle flow notices from the player around it.
    void OnBattlePrepared();
    void OnBackInMenu();

    // ---- for the handlers ----
    double Now() const;
    // Taps the middle of the button; false when it cannot be touched there (covered, off screen,
    // not interactable).
    bool Tap(engine::Button* button);
    void TapAt(engine::Vector2 screen);
    // The first button whose object name contains `part` that a touch would reach, or nullptr.
    // The tappable button at or under a control's holder (the game's components keep their buttons so),
    // or nullptr.
    static engine::Button* In(engine::GameObject* holder);
    static engine::Button* In(engine::Button* button) {
        return button && Tappable(button) ? button : nullptr;
    }
    // Shown, interactable, on screen and the topmost thing at its middle.
    static bool Tappable(engine::Button* button);
    // The run cannot go on: logs why and ends it. While the store cannot be written the player
    // waits for it instead, up to kStoreWaitSeconds of real time.
    void Stall(const std::string& reason);
    // A request was refused because the save could not be written (a full disk, a lock, a read-only
    // file), or an answer showed that it can be written again.
    void StoreFailing(const std::string& why);
    void StoreWritable();
    bool stalled() const { return _stalled; }
    // The menu is waiting on purpose (a life, a timer) until `until` game seconds; the stall clock
    // starts counting again from then.
    void WaitUntil(double until, std::string why);
    // Puts the game away for `seconds` of the backend's clock, as a person does while waiting;
    // false when the run does not allow it.
    bool Away(double seconds);
    // Waits for `seconds` without looking at the screen (the effect of a touch to show).
    void Pause(double seconds);
    bool WantsBattle() const { return _hooks.wantsBattle && _hooks.wantsBattle(); }
    // Game seconds since the player came back to the menu (or since the run began).
    double SinceMenu() const;

  private:
    MenuHooks _hooks;
    std::vector<std::unique_ptr<ScreenHandler>> _handlers;
    double _menuSince = 0.0;
    double _waitUntil = -1.0;
    std::string _waitWhy;
    double _nextLook = 0.0;
    bool _stalled = false;
    // While the store has refused writes for less than kStoreWaitSeconds: waits a moment before the
    // next try and answers true.
    bool WaitForStore();
    // Since when (real seconds) and why the store refuses writes; negative while it takes them.
    double _storeDownSince = -1.0;
    std::string _storeWhy;
};

// The handlers every run has: busy screens (fades, the waiting screen), popups, result panels, the
// menu's errands (chests, shopping, videos for gems) and playing from the menu, in that order.
void AddStandardScreens(MenuDriver& driver);

// How long a screen may stay before the player gives up on it (game seconds).
inline constexpr double kStuckSeconds = 60.0;
// How long (real seconds) the player keeps retrying a save the disk will not take.
inline constexpr double kStoreWaitSeconds = 60.0;

} // namespace autoplay
