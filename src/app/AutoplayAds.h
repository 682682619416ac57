// How the built-in player gets through the ad screens: like a person, it waits for the close button
// of an interstitial and watches a rewarded video to its end before closing it.
#pragma once

#include "app/AutoplayMenu.h"
#include "engine/util/Math.h"

#include <memory>
#include <optional>

namespace autoplay_ads {

// An ad covers the game.
bool AdScreenUp();
// Where to touch on the ad screen now: its close button once it shows; nothing while the ad runs.
std::optional<engine::Vector2> AdScreenTouch();
// A rewarded video is ready to be watched (the menu's and the no-lives popup's buttons).
bool RewardedVideoReady();

// The menu driver's handler for the ad screens; it goes above the busy screens, since the saving
// fade stays up behind an interstitial.
std::unique_ptr<autoplay::ScreenHandler> MakeAdScreenHandler();

} // namespace autoplay_ads
