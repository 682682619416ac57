/*
 * Sends desktop notifications over a private session bus connection that is opened at the first
 * Show and kept until the notifier is destroyed. Show returns the id the notification service
 * gave, or 0 when nothing could be shown, and Close takes that id back. Connecting is tried only
 * once, while a failed call on an open connection does not stop later ones. Both kinds of failure
 * go through Unavailable, which logs the first and stays silent afterwards.
 */
#include "app/DbusNotifier.h"

#include "engine/io/Log.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <filesystem>

namespace {
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// Show blocks its caller while it waits for the reply, so this bounds how long an unresponsive
// service can hold up the program.
constexpr int kTimeoutMs = 1000;
} // namespace

// tried stays set after a failed connect, so later notifications do not repeat the attempt; warned
// is separate because a call can also fail after connecting succeeded.
struct DbusNotifier::Impl {
    DBusConnection* connection = nullptr;
    bool tried = false;
    bool warned = false;
};

DbusNotifier::DbusNotifier() : _impl(std::make_unique<Impl>()) {}

// A private connection belongs to its opener and must be closed before the last reference is
// dropped; unref alone is not enough.
DbusNotifier::~DbusNotifier() {
    if (_impl->connection) {
        dbus_connection_close(_impl->connection);
        dbus_connection_unref(_impl->connection);
    }
}

std::string DbusNotifier::SessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    // The usual per-user bus; never autolaunch one.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::error_code ec;
        const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
        // The error_code overload does not throw; a path that cannot be examined counts as no bus.
        if (std::filesystem::exists(socket, ec)) return "unix:path=" + socket.string();
    }
    return "";
}

void DbusNotifier::Unavailable(const std::string& why) {
    if (_impl->warned) return;
    _impl->warned = true;
    engine::Log::Info("Desktop notifications are not shown: " + why);
}

bool DbusNotifier::Connect() {
    if (_impl->connection) return true;
    if (_impl->tried) return false;
    _impl->tried = true;
    const std::string address = SessionBusAddress();
    if (address.empty()) {
        Unavailable("no session bus");
        return false;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* c = dbus_connection_open_private(address.c_str(), &error);
    // The bus accepts no other calls before a client has registered. On failure the connection is
    // given up here, and the null pointer leads into the same error path as a failed open.
    if (c && !dbus_bus_register(c, &error)) {
        dbus_connection_close(c);
        dbus_connection_unref(c);
        c = nullptr;
    }
    if (!c) {
        Unavailable(std::string("cannot reach the session bus: ") +
                    (error.message ? error.message : "unknown"));
        dbus_error_free(&error);
        return false;
    }
    // libdbus can end the process when the bus goes away; losing notifications must not take the
    // game down.
    dbus_connection_set_exit_on_disconnect(c, FALSE);
    _impl->connection = c;
    return true;
}

std::uint32_t DbusNotifier::Show(const std::string& title, const std::string& body) {
    if (!Connect()) return 0;
    DBusMessage* message = dbus_message_new_method_call(kService, kPath, kService, "Notify");
    if (!message) return 0;
    const char* app = "Bowkeep";
    const dbus_uint32_t replaces = 0;
    const char* icon = "";
    const char* summary = title.c_str();
    const char* text = body.c_str();
    const dbus_int32_t expire = -1;
    DBusMessageIter args;
    DBusMessageIter actions;
    DBusMessageIter hints;
    dbus_message_iter_init_append(message, &args);
    // The service expects these arguments in exactly this order and with these types. The && chain
    // stops at the first append that runs out of memory, and ok carries that down to the last one.
    bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text);
    // Actions and hints are empty, but their arrays must still be opened and closed, or the
    // message would lack two arguments.
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
         dbus_message_iter_close_container(&args, &actions);
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
         dbus_message_iter_close_container(&args, &hints);
    ok = ok && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);
    if (!ok) {
        dbus_message_unref(message);
        return 0;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(_impl->connection, message, kTimeoutMs, &error);
    // The message is ours to release whether or not a reply came.
    dbus_message_unref(message);
    if (!reply) {
        Unavailable(std::string("no notification service: ") + (error.message ? error.message : "unknown"));
        dbus_error_free(&error);
        return 0;
    }
    dbus_uint32_t id = 0;
    // A reply without the expected number counts as not shown, and 0 is also what Close ignores.
    if (!dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) {
        dbus_error_free(&error);
        id = 0;
    }
    dbus_message_unref(reply);
    return id;
}

void DbusNotifier::Close(std::uint32_t id) {
    // Does not connect by itself: without a connection no notification can have been shown.
    if (id == 0 || !_impl->connection) return;
    DBusMessage* message = dbus_message_new_method_call(kService, kPath, kService, "CloseNotification");
    if (!message) return;
    const dbus_uint32_t value = id;
    if (dbus_message_append_args(message, DBUS_TYPE_UINT32, &value, DBUS_TYPE_INVALID)) {
        dbus_connection_send(_impl->connection, message, nullptr);
        // No reply is awaited, so the flush is what pushes the request out now rather than leaving
        // it queued.
        dbus_connection_flush(_impl->connection);
    }
    dbus_message_unref(message);
}
