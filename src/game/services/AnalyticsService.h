// The analytics service as the game sees it: level progression and design events.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace services {

enum class ProgressionStatus { Start, Complete, Fail };
enum class TrackingAuthorization { NotDetermined, Restricted, Denied, Authorized };

const char* ToString(ProgressionStatus status);

class IAnalyticsService {
  public:
    virtual ~IAnalyticsService() = default;
    virtual void Initialize() = 0;
    // iOS only: asks the player whether the app may track; the listener hears one of four outcomes.
    virtual void RequestTrackingAuthorization(std::function<void(TrackingAuthorization)> listener) = 0;
    virtual void NewProgressionEvent(ProgressionStatus status, const std::string& level) = 0;
    virtual void NewDesignEvent(const std::string& eventName, std::optional<float> value) = 0;
};

} // namespace services
