/*
 * Shows an interstitial and tells the caller when it is over, without saying how it went. ShowAd
 * stores the callback, and both the failure and the completion report schedule a reload and then
 * run it through Complete.
 */
#include "game/services/AdsInterstitial.h"

void AdsInterstitial::ShowAd(std::function<void()> onComplete) {
    _onComplete = std::move(onComplete);
    // A refused show takes the ordinary failure path, so the caller still gets its callback and a
    // reload is still scheduled.
    if (!Show())
        OnAdsShowFailure(adUnitId(), services::AdsShowError::NotInitialized, "no advertising service");
}

void AdsInterstitial::OnAdsFailedToLoad(const std::string& placementId, services::AdsLoadError error,
                                        const std::string& message) {
    LogLoadFailure(placementId, error, message);
    IsAdAvailable = false;
    ReloadIn(RELOAD_AFTER_FAILURE);
}

void AdsInterstitial::OnAdsShowFailure(const std::string& placementId, services::AdsShowError error,
                                       const std::string& message) {
    LogShowFailure(placementId, error, message);
    IsAdAvailable = false;
    ReloadIn(RELOAD_AFTER_FAILURE);
    Complete();
}

void AdsInterstitial::OnAdsShowComplete(const std::string& placementId,
                                        services::AdsShowCompletionState state) {
    engine::Log::Info("Ad show complete: " + placementId + " " + services::ToString(state));
    IsAdAvailable = false;
    ReloadIn(RELOAD_AFTER_SHOW);
    Complete();
}

void AdsInterstitial::Complete() {
    // Kept after the call: the next ShowAd replaces it.
    if (_onComplete) {
        // Called through a copy: the callback may call ShowAd again, which would replace
        // _onComplete while it is running.
        auto call = _onComplete;
        call();
    }
}
