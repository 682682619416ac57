/*
 * Starts the ad service with the platform's game id and passes the outcome on through the static
 * onInitialized event, which the ad components use to begin loading. A failure schedules another
 * attempt until the retry counter is used up.
 */
#include "game/services/AdsInitializer.h"

#include "engine/io/Log.h"
#include "game/services/PlatformServices.h"

using services::PlatformServices;

void AdsInitializer::Start() {
    _retryCounter = RETRIES;
    InitializeAds();
}

void AdsInitializer::OnDestroy() {
    // The cast matters: with several base classes the interface pointer can differ from this, and
    // Forget compares against the one given to Initialize.
    if (services::IAdsService* ads = PlatformServices::Ads())
        ads->Forget(static_cast<services::IAdsInitializationListener*>(this));
}

void AdsInitializer::InitializeAds() {
    engine::Log::Info("InitializeAds");
    _gameId = PlatformServices::IsIOS() ? _iOSGameId : _androidGameId;
    services::IAdsService* ads = PlatformServices::Ads();
    if (!ads) {
        // Nothing to start: the ad components simply never become available.
        engine::Log::Info("Ads: no advertising service on this platform");
        return;
    }
    ads->Initialize(_gameId, _testMode, this);
}

void AdsInitializer::OnInitializationComplete() {
    engine::Log::Info("Ads initialization complete.");
    onInitialized.Invoke(true);
}

void AdsInitializer::OnInitializationFailed(services::AdsInitializationError error,
                                            const std::string& message) {
    engine::Log::Error(std::string("Ads initialization failed: ") + services::ToString(error) + " - " +
                       message);
    onInitialized.Invoke(false);
    // The counter starts at 5 and a retry is allowed while it is above 0, so a service that keeps
    // failing gets six attempts in all, 5 seconds between a failure and the next try.
    if (_retryCounter - 1 >= 0) {
        _retryCounter -= 1;
        Invoke("InitializeAds", RETRY_DELAY, [this] { InitializeAds(); });
    }
}
