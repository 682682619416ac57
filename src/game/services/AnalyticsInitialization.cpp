/*
 * Brings the analytics service up and forwards game events to it. On iOS the start waits for the
 * answer to the tracking request, elsewhere it happens immediately. The service is looked up again
 * for each use, and a missing one means the event is dropped.
 */
#include "game/services/AnalyticsInitialization.h"

#include "game/backend/GameData.h"
#include "game/core/GameManager.h"
#include "game/services/PlatformServices.h"

using services::PlatformServices;

void AnalyticsInitialization::Start() {
    services::IAnalyticsService* analytics = PlatformServices::Analytics();
    if (analytics && PlatformServices::IsIOS()) {
        // The answer may come after this component is gone, so the callback holds a Ref and tests
        // it instead of capturing this.
        engine::Ref<AnalyticsInitialization> self = this;
        // Whatever the player answers, the service starts.
        analytics->RequestTrackingAuthorization([self](services::TrackingAuthorization) {
            if (self) self->InitializeService();
        });
    } else {
        InitializeService();
    }
    // Subscribed without waiting for the tracking answer, so events can reach the service before
    // it has been initialized.
    _gameEvents = GameManager::onGameEvent.Subscribe([this](GameEventType type) { OnGameEvent(type); });
}

void AnalyticsInitialization::InitializeService() {
    if (services::IAnalyticsService* analytics = PlatformServices::Analytics()) analytics->Initialize();
}

void AnalyticsInitialization::OnDestroy() { _gameEvents.Reset(); }

void AnalyticsInitialization::OnGameEvent(GameEventType type) {
    if (type != GameEventType::OnGamePrepared && type != GameEventType::OnGameWin &&
        type != GameEventType::OnGameFail)
        return;
    services::IAnalyticsService* analytics = PlatformServices::Analytics();
    const BackendCore::User* user = BackendCore::GameData::User();
    if (!analytics) return;
    // Levels won before this battle: the result is applied only after the result panel.
    const int level = user ? user->lastUnlockedLevel : 0;
    // The level travels as text, and is "0" when no user data is loaded.
    analytics->NewProgressionEvent(services::ProgressionStatus::Start, std::to_string(level));
}

// Static, so panels can send events without holding this component; an absent value is passed on
// as absent, not as zero.
void AnalyticsInitialization::SendDesignEvent(const std::string& eventName, std::optional<float> value) {
    if (services::IAnalyticsService* analytics = PlatformServices::Analytics())
        analytics->NewDesignEvent(eventName, value);
}
