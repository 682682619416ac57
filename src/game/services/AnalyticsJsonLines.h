// The desktop analytics service: one JSON object per line in a file, flushed after every event so
// that a crash loses at most the event being written.
#pragma once

#include "game/services/AnalyticsService.h"

#include <fstream>
#include <string>

namespace services {

class AnalyticsJsonLines final : public IAnalyticsService {
  public:
    explicit AnalyticsJsonLines(std::string path);

    void Initialize() override;
    void RequestTrackingAuthorization(std::function<void(TrackingAuthorization)> listener) override {
        if (listener) listener(TrackingAuthorization::Authorized);
    }
    // {"t":…,"kind":"progression","name":<level>,"status":"Start"}
    void NewProgressionEvent(ProgressionStatus status, const std::string& level) override;
    // {"t":…,"kind":"design","name":…,"value":<number or null>}
    void NewDesignEvent(const std::string& eventName, std::optional<float> value) override;

    const std::string& path() const { return _path; }
    bool initialized() const { return _initialized; }

  private:
    void WriteLine(const std::string& line);

    std::string _path;
    std::ofstream _out;
    bool _initialized = false;
    bool _failed = false;
};

} // namespace services
