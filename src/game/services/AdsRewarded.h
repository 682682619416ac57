// Keeps one rewarded video loaded and shows it on request (gems in the menu, lives in the no-lives
// popup). Only a video watched to the end on this placement earns the reward.
#pragma once

#include "engine/util/Event.h"
#include "game/core/Singleton.h"
#include "game/services/AdsService.h"

#include <functional>
#include <string>

class AdsRewarded : public Veltrano::Singleton<AdsRewarded>,
                    public services::IAdsLoadListener,
                    public services::IAdsShowListener {
  public:
    static constexpr float RELOAD_AFTER_FAILURE = 20.0f;

    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOSAdUnitId = "Rewarded_iOS";
    bool IsAdAvailable = false;

    void Awake() override;
    void OnDestroy() override;

    void LoadAd();
    // onComplete(true) when the video was watched to the end, (false) when it could not be shown;
    // a skipped video calls nothing.
    void ShowAd(std::function<void(bool)> onComplete);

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

    std::string _adUnitId;
    std::function<void(bool)> _onComplete;
    engine::Subscription _initialized;
};
