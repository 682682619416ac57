// What the panels ask of the advertisements: is one ready, show it. Tests may script the rewarded
// video through the two hooks; without them the calls go to the ad components of the start scene.
#pragma once

#include <functional>

struct RewardedVideo {
    static inline std::function<bool()> isAvailable;
    // Shows the video and reports whether it was watched to the end.
    static inline std::function<void(std::function<void(bool)>)> show;

    static bool Available();
    // done(true) once watched to the end, done(false) when it could not be shown; a skip calls nothing.
    static void Show(std::function<void(bool)> done);
    static void ResetForTests() {
        isAvailable = nullptr;
        show = nullptr;
    }
};

struct InterstitialAd {
    // An interstitial is loaded and the player is at or past the ad-free levels.
    static bool ShouldShow();
    // Shows it, then runs next exactly once (at once when none can be shown).
    static void ShowThen(std::function<void()> next);
};
