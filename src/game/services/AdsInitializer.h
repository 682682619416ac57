// Starts the advertising service, retrying a failed start a few times.
#pragma once

#include "engine/core/Component.h"
#include "engine/util/Event.h"
#include "game/services/AdsService.h"

#include <cstdint>
#include <string>

class AdsInitializer : public engine::Component, public services::IAdsInitializationListener {
  public:
    static constexpr float RETRY_DELAY = 5.0f;
    static constexpr std::int32_t RETRIES = 5;

    // True when the service is ready, false on each failed attempt.
    static inline engine::Event<bool> onInitialized;

    std::string _androidGameId = "bowkeep-android";
    std::string _iOSGameId = "bowkeep-ios";
    bool _testMode = true;

    void Start() override;
    void OnDestroy() override;
    void InitializeAds();

    void OnInitializationComplete() override;
    void OnInitializationFailed(services::AdsInitializationError error, const std::string& message) override;

    const std::string& gameId() const { return _gameId; }
    std::int32_t retryCounter() const { return _retryCounter; }

    static void ResetForTests() { onInitialized.Reset(); }

  private:
    std::string _gameId;
    std::int32_t _retryCounter = RETRIES;
};
