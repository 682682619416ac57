// Starts the analytics service and reports level progression from the game event bus; the panels
// send their design events through SendDesignEvent.
#pragma once

#include "engine/core/Component.h"
#include "engine/util/Event.h"
#include "game/core/GameEventType.h"
#include "game/services/AnalyticsService.h"

#include <optional>
#include <string>

class AnalyticsInitialization : public engine::Component {
  public:
    void Start() override;
    void OnDestroy() override;

    void OnGameEvent(GameEventType type);

    // Sent to the service in use; dropped when there is none.
    static void SendDesignEvent(const std::string& eventName, std::optional<float> value = std::nullopt);

  private:
    void InitializeService();
    engine::Subscription _gameEvents;
};
