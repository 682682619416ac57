// Local notifications while the game is away: lives restored, treasure chests ready. Scheduled when
// the app leaves the foreground (or quits), all cleared when it comes back.
#pragma once

#include "engine/core/Component.h"
#include "engine/util/Event.h"
#include "game/backend/BackendTime.h"
#include "game/services/NotificationService.h"

#include <string>

class NotificationManager : public engine::Component {
  public:
    static constexpr const char* CHANNEL_ID = "channel_id";
    static constexpr const char* PERMISSION = "android.permission.POST_NOTIFICATIONS";
    // Chests closer to ready than this get no notification.
    static constexpr double MIN_LOOT_BOX_SECONDS = 70.0;

    static services::NotificationChannel Channel();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Initialize();
    void SetNotifications();
    void CreateNotification(double timeSpanSeconds, const std::string& title, const std::string& body);
    void ClearAllNotifications();

    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

  private:
    engine::Subscription _paused;
    engine::Subscription _quitting;
};
