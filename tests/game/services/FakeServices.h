// Scripted outside services: they record what the game asks and let a test answer as the service
// would, when it chooses.
#pragma once

#include "engine/time/Time.h"
#include "game/services/AdsService.h"
#include "game/services/AnalyticsService.h"
#include "game/services/DesktopNotifications.h"

#include <map>
#include <string>
#include <vector>

namespace services_test {

using namespace services;

// Test doubles for the advertising, analytics and desktop notification interfaces. Each one
// appends what it is asked to a public list, which tests read directly or through small counting
// helpers. FakeAds also keeps the listeners it receives, so a test can answer a request later, or
// it answers at once when autoInit or autoLoad says so. The listeners are plain pointers that the
// fake does not own, so Forget has to clear them before their objects go away.
class FakeAds : public IAdsService {
  public:
    // For an "init" entry the placement field holds the game id. The time is game time, which is
    // what lets tests measure retry and reload delays.
    struct Call {
        std::string what;
        std::string placement;
        double at;
    };
    void Initialize(const std::string& gameId, bool, IAdsInitializationListener* l) override {
        // Logged and stored before any answer, so a listener that calls back into the service from
        // its handler finds this request already recorded.
        calls.push_back({"init", gameId, engine::Time::timeAsDouble()});
        init = l;
        if (autoInit == 1) l->OnInitializationComplete();
        if (autoInit == -1) l->OnInitializationFailed(AdsInitializationError::InternalError, "offline");
    }
    void Load(const std::string& placement, IAdsLoadListener* l) override {
        calls.push_back({"load", placement, engine::Time::timeAsDouble()});
        load = l;
        loaders[placement] = l;
        if (autoLoad) l->OnAdsAdLoaded(placement);
    }
    void Show(const std::string& placement, IAdsShowListener* l) override {
        calls.push_back({"show", placement, engine::Time::timeAsDouble()});
        // A show has no automatic answer; the test ends it through this pointer.
        show = l;
    }
    void Forget(const void* l) override {
        // Matches by the address of the stored interface pointer and clears each role separately,
        // since one object may be registered in several. Map entries stay in place with a null
        // listener.
        if (l == init) init = nullptr;
        if (l == load) load = nullptr;
        for (auto& [placement, loader] : loaders)
            if (loader == l) loader = nullptr;
        if (l == show) show = nullptr;
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const Call& c : calls)
            if (c.what == what) ++n;
        return n;
    }
    std::vector<double> Times(const std::string& what) const {
        std::vector<double> out;
        for (const Call& c : calls)
            if (c.what == what) out.push_back(c.at);
        return out;
    }

    int autoInit = 0; // 1: completes at once, -1: fails at once, 0: the test answers
    bool autoLoad = false;
    IAdsInitializationListener* init = nullptr;
    IAdsLoadListener* load = nullptr;
    // Latest listener for each placement, needed because load is overwritten when another
    // placement is requested.
    std::map<std::string, IAdsLoadListener*> loaders;
    IAdsShowListener* show = nullptr;
    std::vector<Call> calls;
};

class RecordingAnalytics : public IAnalyticsService {
  public:
    // Design events leave status empty and progression events leave value unset.
    struct Event {
        std::string kind;
        std::string name;
        std::optional<float> value;
        std::string status;
    };
    void Initialize() override { ++initialized; }
    void RequestTrackingAuthorization(std::function<void(TrackingAuthorization)> l) override {
        if (l) l(TrackingAuthorization::Denied);
    }
    void NewProgressionEvent(ProgressionStatus status, const std::string& level) override {
        events.push_back({"progression", level, std::nullopt, ToString(status)});
    }
    void NewDesignEvent(const std::string& name, std::optional<float> value) override {
        events.push_back({"design", name, value, ""});
    }
    bool HasDesign(const std::string& name, std::optional<float> value) const {
        // Optionals compare by presence first, so an event without a value matches only a query
        // without one, not a query for 0.
        for (const Event& e : events)
            if (e.kind == "design" && e.name == name && e.value == value) return true;
        return false;
    }
    int initialized = 0;
    std::vector<Event> events;
};

class RecordingNotifier : public IDesktopNotifier {
  public:
    std::uint32_t Show(const std::string& title, const std::string&) override {
        shown.push_back(title);
        // Ids follow the order of showing and start at 101, so a test can tell which notification
        // was closed.
        return static_cast<std::uint32_t>(shown.size()) + 100;
    }
    void Close(std::uint32_t id) override { closed.push_back(id); }
    std::vector<std::string> shown;
    std::vector<std::uint32_t> closed;
};

} // namespace services_test
