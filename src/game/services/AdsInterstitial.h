// Keeps one interstitial advertisement loaded and shows it on request (after a battle, on the way to
// the menu). A failed load is retried every 15 s; after a show the next load waits 30 s.
#pragma once

#include "engine/util/Event.h"
#include "game/core/Singleton.h"
#include "game/services/AdsService.h"

#include <functional>
#include <string>

class AdsInterstitial : public Veltrano::Singleton<AdsInterstitial>,
                        public services::IAdsLoadListener,
                        public services::IAdsShowListener {
  public:
    static constexpr float RELOAD_AFTER_FAILURE = 15.0f;
    static constexpr float RELOAD_AFTER_SHOW = 30.0f;

    std::string _androidAdUnitId = "Interstitial_Android";
    std::string _iOsAdUnitId = "Interstitial_iOS";
    bool IsAdAvailable = false;

    void Awake() override;
    void OnDestroy() override;

    void LoadAd();
    void ShowAd(std::function<void()> onComplete);

    void OnAdsAdLoaded(const std::string& placementId) override;
    void OnAdsFailedToLoad(const std::string& placementId, services::AdsLoadError error,
                           const std::string& message) override;
    void OnAdsShowFailure(const std::string& placementId, services::AdsShowError error,
                          const std::string& message) override;
    void OnAdsShowStart(const std::string&) override {}
    void OnAdsShowClick(const std::string&) override {}
    void OnAdsShowComplete(const std::string& placementId, services::AdsShowCompletionState state) override;

    const std::string& adUnitId() const { return _adUnitId; }

  private:
    void ReloadIn(float seconds);
    void Complete();

    std::string _adUnitId;
    std::function<void()> _onComplete;
    engine::Subscription _initialized;
};
