/*
 * Keeps a notification schedule in memory and mirrors it to a JSON file. Entries start in
 * _scheduled, and Update moves them to _displayed once they are due, handing them to the notifier
 * if there is one. Sending, cancelling and delivering each rewrite the whole file through Save.
 * Initialize has to come before these, because Load replaces both lists with what the file holds,
 * and an earlier Save would already have overwritten that file.
 */
#include "game/services/DesktopNotifications.h"

#include "engine/io/DataFile.h"
#include "engine/io/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace services {

namespace {
// The text written to the file. Default leaves the switch, so a value outside the enum also comes
// out as "default".
const char* ToString(Importance i) {
    switch (i) {
    case Importance::None:
        return "none";
    case Importance::Low:
        return "low";
    case Importance::High:
        return "high";
    case Importance::Default:
        break;
    }
    return "default";
}
const char* ToString(LockScreenVisibility v) {
    switch (v) {
    case LockScreenVisibility::Secret:
        return "secret";
    case LockScreenVisibility::Public:
        return "public";
    case LockScreenVisibility::Private:
        break;
    }
    return "private";
}
ordered_json EntryJson(const DesktopNotifications::Entry& e) {
    ordered_json j;
    j["id"] = e.id;
    j["channel"] = e.channel;
    j["title"] = e.title;
    j["text"] = e.text;
    j["fireTime"] = e.fireTime;
    // Left out when 0, meaning the desktop gave no id; ReadEntries turns the missing key back into
    // 0.
    if (e.desktopId != 0) j["desktopId"] = e.desktopId;
    return j;
}
// A member of an object, or none: lookups never throw, whatever the file holds.
const ordered_json* Member(const ordered_json& j, const char* key) {
    // The returned pointer refers into j, so it is good only while j lives and is not changed.
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}
// A missing key and a value of another type both give an empty string, so callers that must tell
// them apart use Member, as ReadEntries does for the title.
std::string Text(const ordered_json& j, const char* key) {
    const ordered_json* v = Member(j, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}
// A whole number in the range of T, or none.
template <typename T> std::optional<T> Whole(const ordered_json& j, const char* key) {
    const ordered_json* v = Member(j, key);
    if (!v) return std::nullopt;
    // The parser stores non-negative integers as unsigned, so they are checked here against the
    // upper limit only. With T = uint32_t, 4294967295 passes and 4294967296 gives none.
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(u);
    }
    if (v->is_number_integer()) {
        const auto i = v->get<std::int64_t>();
        // Negative numbers arrive here: -1 is below the minimum of 0 for uint32_t and gives none.
        // The upper check is limited to signed types because the maximum of a 64-bit unsigned type
        // would turn into -1 in the cast. A fraction such as 7.0 matches neither branch.
        if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return std::nullopt;
        if (std::numeric_limits<T>::is_signed && i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(i);
    }
    return std::nullopt;
}
// Entries of a list in the file; anything malformed is skipped with a line.
std::vector<DesktopNotifications::Entry> ReadEntries(const ordered_json* list, const std::string& path) {
    std::vector<DesktopNotifications::Entry> out;
    if (!list) return out;
    if (!list->is_array()) {
        engine::Log::Warning("Notifications: a list in " + path + " is not a list; ignored");
        return out;
    }
    for (const ordered_json& j : *list) {
        DesktopNotifications::Entry e;
        const ordered_json* title = Member(j, "title");
        const auto fireTime = Whole<BackendCore::Ticks>(j, "fireTime");
        // Only a title and a fire time are required; the other fields fall back to 0 or an empty
        // string.
        if (!title || !title->is_string() || !fireTime) {
            engine::Log::Warning("Notifications: skipping a malformed entry in " + path);
            continue;
        }
        e.id = Whole<std::int64_t>(j, "id").value_or(0);
        e.channel = Text(j, "channel");
        e.title = title->get<std::string>();
        e.text = Text(j, "text");
        e.fireTime = *fireTime;
        e.desktopId = Whole<std::uint32_t>(j, "desktopId").value_or(0);
        out.push_back(e);
    }
    return out;
}
} // namespace

// Nothing is read until Initialize. With an empty path the schedule lives in memory only, and with
// a null notifier due entries still move to _displayed but are not shown.
DesktopNotifications::DesktopNotifications(std::string path, std::shared_ptr<IDesktopNotifier> notifier)
    : _path(std::move(path)), _notifier(std::move(notifier)) {}

void DesktopNotifications::Initialize() {
    if (_initialized) return;
    _initialized = true;
    Load();
}

void DesktopNotifications::Load() {
    if (_path.empty() || !engine::DataFile::MakeRoomForFile(_path)) return;
    // A schedule is a few hundred bytes; anything far bigger is not one.
    const std::optional<std::string> text = engine::DataFile::Read(_path, kMaxFileBytes);
    // No text can also mean there is no file yet, which is a normal first run; only a regular file
    // is moved aside.
    if (!text) {
        // Kept, never written over by the next schedule.
        if (engine::DataFile::KindOf(_path) == engine::DataFile::Kind::Regular)
            if (const auto aside = engine::DataFile::MoveAside(_path, ".unreadable"))
                engine::Log::Error("Notifications: " + _path + " kept as " + *aside +
                                   ", starting with an empty schedule");
        return;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value. Valid JSON whose
    // root is not an object is turned away as well.
    ordered_json root = ordered_json::parse(*text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        // Kept aside rather than overwritten, under a name that is free.
        const auto aside = engine::DataFile::MoveAside(_path, ".unreadable");
        engine::Log::Error("Notifications: " + _path + " is unreadable; kept as " +
                           aside.value_or("it is (it cannot be moved)") +
                           ", starting with an empty schedule");
        return;
    }
    _scheduled = ReadEntries(Member(root, "scheduled"), _path);
    _displayed = ReadEntries(Member(root, "displayed"), _path);
    // New ids continue above every stored one: with 3 and 7 in the file, the next is 8. An entry
    // holding the largest 64-bit id is passed over because adding 1 would overflow. The channels
    // in the file are not read back, so they have to be registered again in each run.
    for (const Entry& e : _scheduled)
        if (e.id < std::numeric_limits<std::int64_t>::max()) _nextId = std::max(_nextId, e.id + 1);
    for (const Entry& e : _displayed)
        if (e.id < std::numeric_limits<std::int64_t>::max()) _nextId = std::max(_nextId, e.id + 1);
}

void DesktopNotifications::Save() {
    if (_path.empty()) return;
    ordered_json root;
    ordered_json channels = ordered_json::array();
    for (const NotificationChannel& c : _channels) {
        ordered_json j;
        j["id"] = c.id;
        j["name"] = c.name;
        j["description"] = c.description;
        j["importance"] = ToString(c.importance);
        j["canBypassDnd"] = c.canBypassDnd;
        j["canShowBadge"] = c.canShowBadge;
        j["enableLights"] = c.enableLights;
        j["enableVibration"] = c.enableVibration;
        j["lockScreenVisibility"] = ToString(c.lockScreenVisibility);
        channels.push_back(j);
    }
    root["channels"] = channels;
    ordered_json scheduled = ordered_json::array();
    for (const Entry& e : _scheduled)
        scheduled.push_back(EntryJson(e));
    root["scheduled"] = scheduled;
    ordered_json displayed = ordered_json::array();
    for (const Entry& e : _displayed)
        displayed.push_back(EntryJson(e));
    root["displayed"] = displayed;

    // Whole or not at all: a new file, then a rename over the old one.
    const std::string temp = _path + ".tmp";
    if (!engine::DataFile::MakeRoomForFile(temp)) return;
    {
        // The inner block closes the stream before the rename. The check follows the flush because
        // buffered text may fail only then; on failure the old file stays as it was.
        std::ofstream out(temp, std::ios::trunc);
        out << root.dump(2) << '\n';
        out.flush();
        if (!out) {
            engine::Log::Error("Notifications: cannot write " + temp);
            return;
        }
    }
    std::error_code ec;
    fs::rename(temp, _path, ec);
    if (ec) engine::Log::Error("Notifications: cannot replace " + _path + ": " + ec.message());
}

// Registering an id again replaces its channel in place. Only memory changes here; the channel
// reaches the file with the next Save.
void DesktopNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
    auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
    auto it = std::find_if(_channels.begin(), _channels.end(), same);
    if (it != _channels.end())
        *it = channel;
    else
        _channels.push_back(channel);
}

void DesktopNotifications::SendNotification(const Notification& notification, const std::string& channelId) {
    Entry e;
    // The id is taken from _nextId, which Load has already raised above the stored ids. Even an
    // entry that is already due waits for the next Update.
    e.id = _nextId++;
    e.channel = channelId;
    e.title = notification.title;
    e.text = notification.text;
    e.fireTime = notification.fireTime;
    _scheduled.push_back(e);
    Save();
}

void DesktopNotifications::CancelAllNotifications() {
    CancelAllScheduledNotifications();
    CancelAllDisplayedNotifications();
}

void DesktopNotifications::CancelAllScheduledNotifications() {
    _scheduled.clear();
    Save();
}

void DesktopNotifications::CancelAllDisplayedNotifications() {
    if (_notifier)
        for (const Entry& e : _displayed)
            if (e.desktopId != 0) _notifier->Close(e.desktopId);
    _displayed.clear();
    Save();
}

void DesktopNotifications::Update(BackendCore::Ticks now) {
    if (_scheduled.empty()) return;
    bool changed = false;
    for (auto it = _scheduled.begin(); it != _scheduled.end();) {
        // An entry is due at its exact time: with now at 100, entries for 90 and 100 are delivered
        // and one for 110 stays.
        if (it->fireTime > now) {
            ++it;
            continue;
        }
        // Copied first, because erase destroys the element and returns the iterator to continue
        // from.
        Entry e = *it;
        it = _scheduled.erase(it);
        if (_notifier) e.desktopId = _notifier->Show(e.title, e.text);
        engine::Log::Info("Notification due: " + e.title +
                          (e.desktopId ? " (shown)" : " (no desktop service)"));
        // Moved even when nothing could be shown, so a due entry is tried once and not again on
        // every Update.
        _displayed.push_back(e);
        changed = true;
    }
    // One write covers the whole batch, and an Update with nothing due leaves the file alone.
    if (changed) Save();
}

} // namespace services
