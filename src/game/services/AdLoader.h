// What both ad loaders share: the placement of this platform, loading it once the network has
// started, showing it, and loading it again after a wait. Only a load of its own placement makes an
// ad available.
#pragma once

#include "engine/io/Log.h"
#include "engine/util/Event.h"
#include "game/core/Singleton.h"
#include "game/services/AdsInitializer.h"
#include "game/services/AdsService.h"
#include "game/services/PlatformServices.h"

#include <string>

// T is the deriving loader itself, handed on to Singleton. IsAdAvailable follows one cycle: LoadAd
// requests, OnAdsAdLoaded sets it, Show clears it, and ReloadIn starts the next round. The
// remaining listener callbacks are left to the deriving class.
template <typename T>
class AdLoader : public Veltrano::Singleton<T>,
                 public services::IAdsLoadListener,
                 public services::IAdsShowListener {
  public:
    std::string _androidAdUnitId;
    std::string _iOSAdUnitId;
    bool IsAdAvailable = false;

    void Awake() override {
        IsAdAvailable = false;
        // Picked once here, so changing either identifier afterwards has no effect until Awake
        // runs again.
        _adUnitId = services::PlatformServices::IsIOS() ? _iOSAdUnitId : _androidAdUnitId;
        _initialized = AdsInitializer::onInitialized.Subscribe([this](bool ready) {
            // A report of false starts no load; the loader waits for a later report of true.
            if (ready) LoadAd();
        });
    }

    void OnDestroy() override {
        _initialized.Reset();
        // Load and Show hand this object to the service as a listener, so both roles are withdrawn
        // before it goes away. The casts select which of the two is meant.
        if (services::IAdsService* ads = services::PlatformServices::Ads()) {
            ads->Forget(static_cast<services::IAdsLoadListener*>(this));
            ads->Forget(static_cast<services::IAdsShowListener*>(this));
        }
    }

    void LoadAd() {
        engine::Log::Info("Loading Ad: " + _adUnitId);
        if (services::IAdsService* ads = services::PlatformServices::Ads()) ads->Load(_adUnitId, this);
    }

    void OnAdsAdLoaded(const std::string& placementId) override {
        engine::Log::Info("Ad Loaded: " + placementId);
        if (placementId == _adUnitId) IsAdAvailable = true;
    }
    void OnAdsShowStart(const std::string&) override {}
    void OnAdsShowClick(const std::string&) override {}

    const std::string& adUnitId() const { return _adUnitId; }

  protected:
    AdLoader(std::string android, std::string iOS)
        : _androidAdUnitId(std::move(android)), _iOSAdUnitId(std::move(iOS)) {}

    // Shows the loaded ad; false when there is no advertising service to show it.
    bool Show() {
        engine::Log::Info("Showing Ad: " + _adUnitId);
        // Cleared before the request, so the same ad is not offered twice, and cleared even when
        // there is no service.
        IsAdAvailable = false;
        services::IAdsService* ads = services::PlatformServices::Ads();
        if (ads) ads->Show(_adUnitId, this);
        // True means only that the request was passed on; how the showing went arrives through the
        // listener callbacks.
        return ads != nullptr;
    }

    void LogLoadFailure(const std::string& placementId, services::AdsLoadError error,
                        const std::string& message) {
        engine::Log::Warning("Error loading Ad Unit: " + placementId + " - " + services::ToString(error) +
                             " - " + message);
    }
    void LogShowFailure(const std::string& placementId, services::AdsShowError error,
                        const std::string& message) {
        engine::Log::Warning("Error showing Ad Unit " + placementId + ": " + services::ToString(error) +
                             " - " + message);
    }

    void ReloadIn(float seconds) {
        // Replaces a load still waiting, so one stays pending: ReloadIn(30) followed by
        // ReloadIn(5) loads once, 5 seconds after the second call.
        this->CancelInvoke("LoadAd");
        this->Invoke("LoadAd", seconds, [this] { LoadAd(); });
    }

  private:
    std::string _adUnitId;
    engine::Subscription _initialized;
};
