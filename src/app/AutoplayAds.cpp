/*
 * Gets the built-in player past an ad that covers the game. The menu handler and the touch lookup
 * share one search for a usable close button, so neither touches the ad before it can be closed.
 * The handler returns true as long as an ad screen exists, and false once it is gone.
 */
#include "app/AutoplayAds.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AdCalls.h"
#include "game/services/AdScreen.h"

#include <string>

namespace autoplay_ads {

namespace {
// Null means "not yet": the screen must be closable, its holder active in the hierarchy, and a
// button there both enabled and interactable.
engine::Button* CloseButton(AdScreen* screen) {
    if (!screen || !screen->Closable()) return nullptr;
    engine::GameObject* holder = screen->closeButton.get();
    if (!holder || !holder->activeInHierarchy()) return nullptr;
    for (engine::Button* b : holder->GetComponentsInChildren<engine::Button>())
        if (b->IsInteractable() && b->isActiveAndEnabled()) return b;
    return nullptr;
}

class AdScreens final : public autoplay::ScreenHandler {
  public:
    std::string_view Name() const override { return "ads"; }
    bool Handle(autoplay::MenuDriver& driver) override {
        AdScreen* screen = engine::FindObjectOfType<AdScreen>();
        if (!screen) {
            _screen = {};
            return false;
        }
        // The stuck time is counted per ad screen. Clearing the reference when no ad is up makes
        // the next one start its own count.
        if (_screen.get() != screen) {
            _screen = screen;
            _since = driver.Now();
        }
        // The ad's own time is a wait the player chose, not a stall.
        driver.WaitUntil(driver.Now() + screen->SecondsLeft() + 2.0, "an ad");
        if (engine::Button* close = CloseButton(screen)) {
            driver.Tap(close);
        } else if (driver.Now() - _since > autoplay::kStuckSeconds) {
            driver.Stall("the ad screen shows no way to close it");
        }
        return true;
    }

  private:
    engine::Ref<AdScreen> _screen;
    double _since = 0.0;
};
} // namespace

bool AdScreenUp() { return engine::FindObjectOfType<AdScreen>() != nullptr; }

std::optional<engine::Vector2> AdScreenTouch() {
    engine::Button* close = CloseButton(engine::FindObjectOfType<AdScreen>());
    auto* rt = close ? close->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return std::nullopt;
    // The centre of the button's on-screen rectangle.
    return rt->screenRect().center();
}

bool RewardedVideoReady() { return RewardedVideo::Available(); }

std::unique_ptr<autoplay::ScreenHandler> MakeAdScreenHandler() { return std::make_unique<AdScreens>(); }

} // namespace autoplay_ads
