/*
 * Runs a timed ad panel and reports how it ended exactly once. Begin resets the state, Update adds
 * time to _elapsed, and Redraw derives the buttons, label and fill from it. The buttons end the ad
 * through Finish, while a screen removed any other way reports Unknown from OnDestroy; _finished
 * keeps the two paths from both reporting.
 */
#include "game/services/AdScreen.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

using services::AdsShowCompletionState;

void AdScreen::Begin(Kind kind, std::function<void(AdsShowCompletionState)> done) {
    _kind = kind;
    _elapsed = 0.0f;
    _finished = false;
    _done = std::move(done);
    // The ad has the speaker: the game's music steps back until it closes.
    engine::AudioListener::SetDuck(kDuckGain);
    Redraw();
}

bool AdScreen::Closable() const {
    return _kind == Kind::Interstitial ? _elapsed >= INTERSTITIAL_CLOSABLE_AFTER : Watched();
}

float AdScreen::SecondsLeft() const {
    const float total = _kind == Kind::Interstitial ? INTERSTITIAL_CLOSABLE_AFTER : REWARDED_SECONDS;
    return std::max(0.0f, total - _elapsed);
}

void AdScreen::Update() {
    if (_finished) return;
    // Real time: an ad is watched the same whatever the game's time scale.
    _elapsed += engine::Time::unscaledDeltaTime();
    Redraw();
}

void AdScreen::Redraw() {
    const bool closable = Closable();
    if (closeButton) closeButton->SetActive(closable);
    if (skipButton) skipButton->SetActive(_kind == Kind::Rewarded && !closable);
    if (rewardBanner) rewardBanner->SetActive(Watched());
    // Rounded up, so the label doesn't reach 0 while the close button is hidden: 4.2 s into an
    // interstitial, 0.8 s remain and it shows 1.
    const int left = static_cast<int>(std::ceil(SecondsLeft()));
    if (countdownLabel) {
        if (_kind == Kind::Interstitial)
            countdownLabel->text = closable ? "" : "You can close this in " + std::to_string(left);
        else
            countdownLabel->text = closable ? "Reward earned!" : "Reward in " + std::to_string(left) + " s";
    }
    if (progressFill && _kind == Kind::Rewarded)
        progressFill->fillAmount = std::clamp(_elapsed / REWARDED_SECONDS, 0.0f, 1.0f);
}

void AdScreen::OnBtnClose() {
    if (!Closable()) return;
    Finish(AdsShowCompletionState::Completed);
}

void AdScreen::OnBtnSkip() {
    if (_kind != Kind::Rewarded || Watched()) return;
    Finish(AdsShowCompletionState::Skipped);
}

void AdScreen::Finish(AdsShowCompletionState state) {
    if (_finished) return;
    // Set before Destroy so that OnDestroy finds the ad already reported. The callback moves to a
    // local, since the call below must not depend on this component's members.
    _finished = true;
    auto done = std::move(_done);
    _done = nullptr;
    engine::Destroy(gameObject());
    if (done) done(state);
}

void AdScreen::OnDestroy() {
    // Runs ahead of the _finished check because Finish leaves restoring the volume to this method.
    engine::AudioListener::SetDuck(1.0f);
    if (_finished) return;
    _finished = true;
    auto done = std::move(_done);
    _done = nullptr;
    if (done) done(AdsShowCompletionState::Unknown);
}
