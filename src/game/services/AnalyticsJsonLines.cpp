#include "game/services/AnalyticsJsonLines.h"

#include "engine/io/DataFile.h"
#include "engine/io/Log.h"
#include "game/backend/ServerTimeSimulator.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace services {

namespace {
// Seconds since 1970 on the game's copy of the server clock (local time), to the millisecond.
double Stamp() {
    const BackendCore::Ticks since = BackendCore::ticks::Sub(BackendCore::ServerTimeSimulator::ServerTime(),
                                                             BackendCore::ticks::UnixEpoch);
    // Scaling by 1000 before rounding keeps three decimals: 12.34567 becomes 12346 and then
    // 12.346.
    return std::round(BackendCore::ticks::ToSeconds(since) * 1000.0) / 1000.0;
}
} // namespace

AnalyticsJsonLines::AnalyticsJsonLines(std::string path) : _path(std::move(path)) {}

void AnalyticsJsonLines::Initialize() {
    if (_initialized) return;
    _initialized = true;
    // A pipe in the file's place would stop the game until someone reads it.
    if (engine::DataFile::MakeRoomForFile(_path)) _out.open(_path, std::ios::app);
    if (!_out) {
        _failed = true;
        engine::Log::Error("Analytics: cannot write " + _path + "; events are dropped for this run");
        return;
    }
    engine::Log::Info("Analytics: writing events to " + _path);
}

void AnalyticsJsonLines::NewProgressionEvent(ProgressionStatus status, const std::string& level) {
    // The ordered variant keeps keys in insertion order, so the order of these assignments is the
    // order in the file.
    nlohmann::ordered_json line;
    line["t"] = Stamp();
    line["kind"] = "progression";
    line["name"] = level;
    line["status"] = ToString(status);
    WriteLine(line.dump());
}

void AnalyticsJsonLines::NewDesignEvent(const std::string& eventName, std::optional<float> value) {
    nlohmann::ordered_json line;
    line["t"] = Stamp();
    line["kind"] = "design";
    line["name"] = eventName;
    // JSON has no NaN or infinity, so those are written as null, like a missing value.
    if (value && std::isfinite(*value)) {
        const float v = *value;
        // Whole numbers are written without a fraction, 3.0 as 3, while 2.5 stays 2.5. The bound
        // keeps the cast well inside the range of long long.
        if (v == std::trunc(v) && std::fabs(v) < 1e9f)
            line["value"] = static_cast<long long>(v);
        else
            line["value"] = v;
    } else {
        line["value"] = nullptr;
    }
    WriteLine(line.dump());
}

void AnalyticsJsonLines::WriteLine(const std::string& line) {
    // Events before the service starts are dropped, as a real service would.
    if (!_initialized || _failed) return;
    _out << line << '\n';
    // The stream buffers, so a full disk may only show at the flush; the check has to come after
    // it.
    _out.flush();
    if (!_out) {
        _failed = true;
        engine::Log::Error("Analytics: writing " + _path + " failed; events are dropped for this run");
    }
}

} // namespace services
