/*
 * Shows one notification by building a Notify call for the desktop's notification service and
 * sending it over the session bus. Each call takes a reference to the shared connection, appends
 * the arguments in the order the interface fixes, sends, flushes and drops its references. No
 * reply is awaited, so true means the message was sent, not that the desktop displayed it.
 */
#include "services/notifications/dbus_notifications.hpp"

#include <dbus/dbus.h>

#include "engine/log/log.hpp"

namespace qm {

bool DbusNotifications::notify(const std::string& title, const std::string& body) {
    DBusError err;
    dbus_error_init(&err);
    DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &err);
    if (!bus) {
        Log::warn(std::string("Notifications: no session bus: ") +
                  (dbus_error_is_set(&err) ? err.message : "unknown"));
        dbus_error_free(&err);
        return false;
    }
    // The connection is shared by libdbus: never closed here.
    dbus_connection_set_exit_on_disconnect(bus, false);
    DBusMessage* msg = dbus_message_new_method_call("org.freedesktop.Notifications",
                                                    "/org/freedesktop/Notifications",
                                                    "org.freedesktop.Notifications", "Notify");
    if (!msg) {
        dbus_connection_unref(bus);
        return false;
    }
    const char* app = "Quillmere";
    // Zero asks for a new notification instead of replacing an earlier one.
    const dbus_uint32_t replaces = 0;
    const char* icon = "quillmere";
    const char* summary = title.c_str();
    const char* text = body.c_str();
    // -1 leaves the display time to the notification server.
    const dbus_int32_t timeout = -1;
    DBusMessageIter args, actions, hints;
    dbus_message_iter_init_append(msg, &args);
    // The chain stops at the first append that fails. Both arrays are opened and closed at once
    // because the signature needs them even when they are empty.
    bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text) &&
              dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
              dbus_message_iter_close_container(&args, &actions) &&
              dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
              dbus_message_iter_close_container(&args, &hints) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    if (ok) ok = dbus_connection_send(bus, msg, nullptr);
    // Sending only queues the message; without the flush a process that exits soon afterwards
    // could lose it.
    if (ok) dbus_connection_flush(bus);
    dbus_message_unref(msg);
    dbus_connection_unref(bus);
    if (!ok) Log::warn("Notifications: the desktop did not take the notification");
    return ok;
}

}  // namespace qm
