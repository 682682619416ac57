// The outside services in use, chosen once at start-up. With none set (tests, a platform without
// one) the game runs on without it: no ads are ever ready, events go nowhere.
#pragma once

#include "game/services/AdsService.h"
#include "game/services/AnalyticsService.h"
#include "game/services/NotificationService.h"
#include "game/services/SocialService.h"

#include <memory>
#include <string>

namespace services {

class PlatformServices {
  public:
    PlatformServices() = delete;

    static IAdsService* Ads() { return _ads.get(); }
    static IAnalyticsService* Analytics() { return _analytics.get(); }
    static ISocialService* Social() { return _social.get(); }
    static ILocalNotificationService* Notifications() { return _notifications.get(); }

    static void SetAds(std::shared_ptr<IAdsService> ads) { _ads = std::move(ads); }
    static void SetAnalytics(std::shared_ptr<IAnalyticsService> analytics) {
        _analytics = std::move(analytics);
    }
    static void SetSocial(std::shared_ptr<ISocialService> social) { _social = std::move(social); }
    static void SetNotifications(std::shared_ptr<ILocalNotificationService> n) {
        _notifications = std::move(n);
    }

    // Where screenshots go (the data folder); empty for the working folder.
    static const std::string& DataDir() { return _dataDir; }
    static void SetDataDir(std::string dir) { _dataDir = std::move(dir); }
    // The game asks for the iOS identifiers and the tracking prompt only there.
    static bool IsIOS() { return false; }

    static void Reset() {
        _ads.reset();
        _analytics.reset();
        _social.reset();
        _notifications.reset();
        _dataDir.clear();
    }
    static void ResetForTests() { Reset(); }

  private:
    static inline std::shared_ptr<IAdsService> _ads;
    static inline std::shared_ptr<IAnalyticsService> _analytics;
    static inline std::shared_ptr<ISocialService> _social;
    static inline std::shared_ptr<ILocalNotificationService> _notifications;
    static inline std::string _dataDir;
};

} // namespace services
