// Keeps one interstitial advertisement loaded and shows it on request (after a battle, on the way to
// the menu). A failed load is retried every 15 s; after a show the next load waits 30 s.
#pragma once

#include "game/services/AdLoader.h"

#include <functional>
#include <string>

class AdsInterstitial : public AdLoader<AdsInterstitial> {
  public:
    static constexpr float RELOAD_AFTER_FAILURE = 15.0f;
    static constexpr float RELOAD_AFTER_SHOW = 30.0f;

    AdsInterstitial() : AdLoader("Interstitial_Android", "Interstitial_iOS") {}

    void ShowAd(std::function<void()> onComplete);

    void OnAdsFailedToLoad(const std::string& placementId, services::AdsLoadError error,
                           const std::string& message) override;
    void OnAdsShowFailure(const std::string& placementId, services::AdsShowError error,
                          const std::string& message) override;
    void OnAdsShowComplete(const std::string& placementId, services::AdsShowCompletionState state) override;

  private:
    void Complete();

    std::function<void()> _onComplete;
};
