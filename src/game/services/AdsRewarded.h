// Keeps one rewarded video loaded and shows it on request (gems in the menu, lives in the no-lives
// popup). Only a video watched to the end on this placement earns the reward.
#pragma once

#include "game/services/AdLoader.h"

#include <functional>
#include <string>

class AdsRewarded : public AdLoader<AdsRewarded> {
  public:
    static constexpr float RELOAD_AFTER_FAILURE = 20.0f;

    AdsRewarded() : AdLoader("Rewarded_Android", "Rewarded_iOS") {}

    // onComplete(true) when the video was watched to the end, (false) when it could not be shown;
    // a skipped video calls nothing.
    void ShowAd(std::function<void(bool)> onComplete);

    void OnAdsFailedToLoad(const std::string& placementId, services::AdsLoadError error,
                           const std::string& message) override;
    void OnAdsShowFailure(const std::string& placementId, services::AdsShowError error,
                          const std::string& message) override;
    void OnAdsShowComplete(const std::string& placementId, services::AdsShowCompletionState state) override;

  private:
    std::function<void(bool)> _onComplete;
};
