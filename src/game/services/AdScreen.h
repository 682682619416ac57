// The full-screen panel the offline ad network shows: a house ad that can be closed after a few
// seconds, or a rewarded video with a countdown that can be skipped (no reward) or watched to the end.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/services/AdsService.h"

#include <functional>

class AdScreen : public engine::Component {
  public:
    static constexpr float kDuckGain = 0.15f; // about -16 dB under an ad
    enum class Kind { Interstitial, Rewarded };
    static constexpr float INTERSTITIAL_CLOSABLE_AFTER = 5.0f;
    static constexpr float REWARDED_SECONDS = 15.0f;

    engine::Ref<engine::Label> countdownLabel;
    engine::Ref<engine::GameObject> closeButton;
    engine::Ref<engine::GameObject> skipButton;
    engine::Ref<engine::Image> progressFill;
    engine::Ref<engine::GameObject> rewardBanner;

    // Starts the countdown; done runs once, when the screen goes.
    void Begin(Kind kind, std::function<void(services::AdsShowCompletionState)> done);
    void Update() override;
    // Taken away without a close (a scene change): the network must not wait for it forever.
    void OnDestroy() override;

    void OnBtnClose();
    void OnBtnSkip();

    Kind kind() const { return _kind; }
    bool Closable() const;
    bool Watched() const { return _kind == Kind::Rewarded && _elapsed >= REWARDED_SECONDS; }
    float SecondsLeft() const;
    // The first thing a person's finger goes for: the close button once it shows.
    bool finished() const { return _finished; }

  private:
    void Finish(services::AdsShowCompletionState state);
    void Redraw();

    Kind _kind = Kind::Interstitial;
    float _elapsed = 0.0f;
    bool _finished = false;
    std::function<void(services::AdsShowCompletionState)> _done;
};
