/*
 * Answers the panels' questions about advertisements by forwarding them to the live ad components,
 * or to the scripted hooks for the rewarded video. Callers must cope with a missing component: the
 * rewarded path then reports false, and the interstitial path goes straight on to the next step.
 */
#include "game/services/AdCalls.h"

#include "engine/core/Engine.h"
#include "game/backend/GameData.h"
#include "game/services/AdsInterstitial.h"
#include "game/services/AdsRewarded.h"

#include <memory>

namespace {
template <typename T> T* Live() {
    if (T* live = T::InstanceIfAlive()) return live;
    return engine::FindObjectOfType<T>();
}
} // namespace

bool RewardedVideo::Available() {
    // Once either hook is set the ad components are not consulted, and both hooks must be set for
    // the answer to be true.
    if (isAvailable || show) return isAvailable && show && isAvailable();
    AdsRewarded* ads = Live<AdsRewarded>();
    return ads && ads->IsAdAvailable;
}

void RewardedVideo::Show(std::function<void(bool)> done) {
    if (show) {
        show(std::move(done));
        return;
    }
    if (AdsRewarded* ads = Live<AdsRewarded>()) {
        ads->ShowAd(std::move(done));
    } else if (done) {
        done(false);
    }
}

bool InterstitialAd::ShouldShow() {
    const BackendCore::User* user = BackendCore::GameData::User();
    const BackendCore::GameDataScriptable* config = BackendCore::GameData::Config();
    AdsInterstitial* ads = Live<AdsInterstitial>();
    // With adFreeLevels at 3, a player at level 2 sees no interstitial and one at level 3 does.
    return ads && ads->IsAdAvailable && user && config && user->lastUnlockedLevel >= config->adFreeLevels;
}

void InterstitialAd::ShowThen(std::function<void()> next) {
    AdsInterstitial* ads = ShouldShow() ? Live<AdsInterstitial>() : nullptr;
    if (!ads) {
        if (next) next();
        return;
    }
    // A network that reports both a failure and a completion for one show must not go on twice.
    auto once = std::make_shared<std::function<void()>>(std::move(next));
    ads->ShowAd([once] {
        if (!*once) return;
        // The copies of this lambda share one function through the pointer. It is emptied before
        // the call, so a second report, even one arriving during next, finds nothing to run.
        auto call = std::move(*once);
        *once = nullptr;
        call();
    });
}
