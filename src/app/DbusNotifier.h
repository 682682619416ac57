// Shows notifications through the desktop's standard notification service on the session D-Bus.
// Without a session bus or a notification daemon it shows nothing and says so once.
#pragma once

#include "game/services/DesktopNotifications.h"

#include <memory>

class DbusNotifier final : public services::IDesktopNotifier {
  public:
    DbusNotifier();
    ~DbusNotifier() override;

    std::uint32_t Show(const std::string& title, const std::string& body) override;
    void Close(std::uint32_t id) override;

    // The session bus address to use, or "" when there is none (no bus is ever started for it).
    static std::string SessionBusAddress();

  private:
    bool Connect();
    void Unavailable(const std::string& why);

    struct Impl;
    std::unique_ptr<Impl> _impl;
};
