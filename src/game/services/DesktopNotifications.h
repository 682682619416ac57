// The desktop local-notification service: the schedule lives in a JSON file while the game is away,
// and what falls due while the window is minimised goes to the desktop's notification service, when
// there is one.
#pragma once

#include "game/services/NotificationService.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace services {

// The desktop's notification service (D-Bus on Linux); absent headless.
class IDesktopNotifier {
  public:
    virtual ~IDesktopNotifier() = default;
    // The desktop's id of the shown notification, or 0 when it could not be shown.
    virtual std::uint32_t Show(const std::string& title, const std::string& body) = 0;
    virtual void Close(std::uint32_t id) = 0;
};

class DesktopNotifications final : public ILocalNotificationService {
  public:
    struct Entry {
        std::int64_t id = 0;
        std::string channel;
        std::string title;
        std::string text;
        BackendCore::Ticks fireTime = 0;
        std::uint32_t desktopId = 0; // once shown
    };

    DesktopNotifications(std::string path, std::shared_ptr<IDesktopNotifier> notifier = nullptr);

    void Initialize() override;
    bool HasUserAuthorizedPermission(const std::string&) const override { return true; }
    void RequestUserPermission(const std::string&) override {}
    void RegisterNotificationChannel(const NotificationChannel& channel) override;
    void SendNotification(const Notification& notification, const std::string& channelId) override;
    void CancelAllNotifications() override;
    void CancelAllScheduledNotifications() override;
    void CancelAllDisplayedNotifications() override;
    void Update(BackendCore::Ticks now) override;

    const std::vector<Entry>& scheduled() const { return _scheduled; }
    const std::vector<Entry>& displayed() const { return _displayed; }
    const std::string& path() const { return _path; }

  private:
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    void Load();
    void Save();

    std::string _path;
    std::shared_ptr<IDesktopNotifier> _notifier;
    std::vector<NotificationChannel> _channels;
    std::vector<Entry> _scheduled;
    std::vector<Entry> _displayed;
    std::int64_t _nextId = 1;
    bool _initialized = false;
};

} // namespace services
