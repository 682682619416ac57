#include "game/services/AdsRewarded.h"

void AdsRewarded::ShowAd(std::function<void(bool)> onComplete) {
    _onComplete = std::move(onComplete);
    if (!Show())
        OnAdsShowFailure(adUnitId(), services::AdsShowError::NotInitialized, "no advertising service");
}

void AdsRewarded::OnAdsFailedToLoad(const std::string& placementId, services::AdsLoadError error,
                                    const std::string& message) {
    LogLoadFailure(placementId, error, message);
    ReloadIn(RELOAD_AFTER_FAILURE);
}

void AdsRewarded::OnAdsShowFailure(const std::string& placementId, services::AdsShowError error,
                                   const std::string& message) {
    LogShowFailure(placementId, error, message);
    if (_onComplete) {
        auto call = _onComplete;
        call(false);
    }
    ReloadIn(RELOAD_AFTER_FAILURE);
}

void AdsRewarded::OnAdsShowComplete(const std::string& placementId, services::AdsShowCompletionState state) {
    engine::Log::Info("Ad show complete: " + placementId + " " + services::ToString(state));
    if (placementId != adUnitId()) return;
    if (state != services::AdsShowCompletionState::Completed) {
        // No reward and no call back; but the shown video is used up, so fetch the next one, or the
        // button would never come back this run.
        ReloadIn(RELOAD_AFTER_FAILURE);
        return;
    }
    CancelInvoke("LoadAd");
    LoadAd();
    if (_onComplete) {
        auto call = _onComplete;
        call(true);
    }
}
