/*
 * Cycles one rewarded video through load, show and reload, and tells the caller whether the reward
 * is due. Loading starts when the initializer reports success, and ShowAd stores the callback that
 * the show reports answer later. Completed gives true and a failed show gives false, while any
 * other ending only schedules a reload.
 */
#include "game/services/AdsRewarded.h"

#include "engine/io/Log.h"
#include "game/services/AdsInitializer.h"
#include "game/services/PlatformServices.h"

using services::PlatformServices;

void AdsRewarded::Awake() {
    _adUnitId = PlatformServices::IsIOS() ? _iOSAdUnitId : _androidAdUnitId;
    _initialized = AdsInitializer::onInitialized.Subscribe([this](bool ready) {
        // Failed starts are passed over; the subscription remains for the initializer's next
        // attempt.
        if (ready) LoadAd();
    });
}

void AdsRewarded::OnDestroy() {
    _initialized.Reset();
    if (services::IAdsService* ads = PlatformServices::Ads()) {
        // Both interface pointers were handed to the service, and each has to be withdrawn so that
        // no late report reaches a destroyed component.
        ads->Forget(static_cast<services::IAdsLoadListener*>(this));
        ads->Forget(static_cast<services::IAdsShowListener*>(this));
    }
}

void AdsRewarded::LoadAd() {
    engine::Log::Info("Loading Ad: " + _adUnitId);
    if (services::IAdsService* ads = PlatformServices::Ads()) ads->Load(_adUnitId, this);
}

void AdsRewarded::ShowAd(std::function<void(bool)> onComplete) {
    _onComplete = std::move(onComplete);
    engine::Log::Info("Showing Ad: " + _adUnitId);
    // Stays false until a load report for this placement arrives, so the same video is not offered
    // twice.
    IsAdAvailable = false;
    if (services::IAdsService* ads = PlatformServices::Ads()) {
        ads->Show(_adUnitId, this);
    } else {
        // Goes through the normal failure path, so the caller gets false and a reload is scheduled
        // even without a service.
        OnAdsShowFailure(_adUnitId, services::AdsShowError::NotInitialized, "no advertising service");
    }
}

void AdsRewarded::OnAdsAdLoaded(const std::string& placementId) {
    engine::Log::Info("Ad Loaded: " + placementId);
    // Reports for another placement must not make this video look ready.
    if (placementId == _adUnitId) IsAdAvailable = true;
}

void AdsRewarded::OnAdsFailedToLoad(const std::string& placementId, services::AdsLoadError error,
                                    const std::string& message) {
    engine::Log::Warning("Error loading Ad Unit: " + placementId + " - " + services::ToString(error) + " - " +
                         message);
    ReloadIn(RELOAD_AFTER_FAILURE);
}

void AdsRewarded::OnAdsShowFailure(const std::string& placementId, services::AdsShowError error,
                                   const std::string& message) {
    engine::Log::Warning("Error showing Ad Unit " + placementId + ": " + services::ToString(error) + " - " +
                         message);
    if (_onComplete) {
        auto call = _onComplete;
        call(false);
    }
    ReloadIn(RELOAD_AFTER_FAILURE);
}

void AdsRewarded::OnAdsShowComplete(const std::string& placementId, services::AdsShowCompletionState state) {
    engine::Log::Info("Ad show complete: " + placementId + " " + services::ToString(state));
    // Checked before anything else, so that a completion of another placement neither pays the
    // reward nor touches the reload timer.
    if (placementId != _adUnitId) return;
    if (state != services::AdsShowCompletionState::Completed) {
        // No reward and no call back; but the shown video is used up, so fetch the next one, or the
        // button would never come back this run.
        ReloadIn(RELOAD_AFTER_FAILURE);
        return;
    }
    // The next video is fetched at once, so a load still waiting on the timer is dropped to avoid
    // requesting it twice.
    CancelInvoke("LoadAd");
    LoadAd();
    if (_onComplete) {
        // The copy keeps the running function alive if the callback starts another ShowAd, which
        // overwrites the member.
        auto call = _onComplete;
        call(true);
    }
}

void AdsRewarded::ReloadIn(float seconds) {
    // Restarts the wait instead of adding a second timer, so the latest report decides when the
    // load happens.
    CancelInvoke("LoadAd");
    Invoke("LoadAd", seconds, [this] { LoadAd(); });
}
