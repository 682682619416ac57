/*
 * Cycles one interstitial through load, show and reload. The initializer's event triggers the
 * first load, a loaded report sets IsAdAvailable, and ShowAd clears it again. Every load failure,
 * show failure and completion schedules the next load, so the cycle continues without help from
 * the callers.
 */
#include "game/services/AdsInterstitial.h"

#include "engine/io/Log.h"
#include "game/services/AdsInitializer.h"
#include "game/services/PlatformServices.h"

using services::PlatformServices;

void AdsInterstitial::Awake() {
    IsAdAvailable = false;
    // A false report is ignored but the subscription stays, so a later successful retry still
    // starts the load.
    _initialized = AdsInitializer::onInitialized.Subscribe([this](bool ready) {
        if (ready) LoadAd();
    });
    _adUnitId = PlatformServices::IsIOS() ? _iOsAdUnitId : _androidAdUnitId;
}

void AdsInterstitial::OnDestroy() {
    _initialized.Reset();
    if (services::IAdsService* ads = PlatformServices::Ads()) {
        // The service knows this object through two interfaces, whose pointers can differ, so each
        // has to be forgotten separately.
        ads->Forget(static_cast<services::IAdsLoadListener*>(this));
        ads->Forget(static_cast<services::IAdsShowListener*>(this));
    }
}

void AdsInterstitial::LoadAd() {
    engine::Log::Info("Loading Ad: " + _adUnitId);
    if (services::IAdsService* ads = PlatformServices::Ads()) ads->Load(_adUnitId, this);
}

void AdsInterstitial::ShowAd(std::function<void()> onComplete) {
    _onComplete = std::move(onComplete);
    engine::Log::Info("Showing Ad: " + _adUnitId);
    // Cleared before the request, so the ad does not count as available while it is being shown.
    IsAdAvailable = false;
    if (services::IAdsService* ads = PlatformServices::Ads()) {
        ads->Show(_adUnitId, this);
    } else {
        // Without a service the failure is reported by hand, so the caller's callback still runs
        // and the game goes on.
        OnAdsShowFailure(_adUnitId, services::AdsShowError::NotInitialized, "no advertising service");
    }
}

void AdsInterstitial::OnAdsAdLoaded(const std::string& placementId) {
    engine::Log::Info("Ad Loaded: " + placementId);
    IsAdAvailable = true;
}

void AdsInterstitial::OnAdsFailedToLoad(const std::string& placementId, services::AdsLoadError error,
                                        const std::string& message) {
    engine::Log::Warning("Error loading Ad Unit: " + placementId + " - " + services::ToString(error) + " - " +
                         message);
    IsAdAvailable = false;
    ReloadIn(RELOAD_AFTER_FAILURE);
}

void AdsInterstitial::OnAdsShowFailure(const std::string& placementId, services::AdsShowError error,
                                       const std::string& message) {
    engine::Log::Warning("Error showing Ad Unit " + placementId + ": " + services::ToString(error) + " - " +
                         message);
    IsAdAvailable = false;
    ReloadIn(RELOAD_AFTER_FAILURE);
    // A failed show completes like a finished one, because the callback means carry on and not
    // that the ad was seen.
    Complete();
}

void AdsInterstitial::OnAdsShowComplete(const std::string& placementId,
                                        services::AdsShowCompletionState state) {
    engine::Log::Info("Ad show complete: " + placementId + " " + services::ToString(state));
    IsAdAvailable = false;
    ReloadIn(RELOAD_AFTER_SHOW);
    Complete();
}

void AdsInterstitial::ReloadIn(float seconds) {
    // Replaces a pending load, so at most one is scheduled: a failure 10 seconds after a show
    // moves the next load to 15 seconds from then.
    CancelInvoke("LoadAd");
    Invoke("LoadAd", seconds, [this] { LoadAd(); });
}

void AdsInterstitial::Complete() {
    // Kept after the call: the next ShowAd replaces it.
    if (_onComplete) {
        // Called through a copy, since the callback may call ShowAd and replace the member while
        // it runs.
        auto call = _onComplete;
        call();
    }
}
