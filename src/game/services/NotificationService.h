// The local-notification service as the game sees it: a channel, a permission, notifications with a
// fire time, and cancelling them.
#pragma once

#include "game/backend/BackendTime.h"

#include <string>

namespace services {

enum class Importance { None, Low, Default, High };
enum class LockScreenVisibility { Secret, Private, Public };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = true;
    bool enableLights = false;
    bool enableVibration = false;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

struct Notification {
    std::string title;
    std::string text;
    // Local time, as the backend's clock counts it.
    BackendCore::Ticks fireTime = 0;
};

class ILocalNotificationService {
  public:
    virtual ~ILocalNotificationService() = default;
    virtual void Initialize() = 0;
    virtual bool HasUserAuthorizedPermission(const std::string& permission) const = 0;
    virtual void RequestUserPermission(const std::string& permission) = 0;
    virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
    virtual void SendNotification(const Notification& notification, const std::string& channelId) = 0;
    virtual void CancelAllNotifications() = 0;
    virtual void CancelAllScheduledNotifications() = 0;
    virtual void CancelAllDisplayedNotifications() = 0;
    // What the platform does by itself between frames (deliver what fell due); now is the game's
    // copy of the server clock.
    virtual void Update(BackendCore::Ticks now) {}
};

} // namespace services
