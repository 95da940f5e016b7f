#pragma once
// The session bus the desktop runs, where the settings portal and the status notifier watcher live. Without a bus
// named in the environment or listening in the user's runtime folder, libdbus would start one of its own for the app
// (through dbus-launch on X11) and wait for it: a bus started for this app alone holds neither a portal nor a watcher,
// so the app asks for none then.
#include <QDBusConnection>
#include <QString>

namespace quillo {

// Whether a running session bus is named: by the address in DBUS_SESSION_BUS_ADDRESS, or by the socket "bus" in the
// user's runtime folder (XDG_RUNTIME_DIR), where a per-user bus listens.
bool sessionBusNamed(const QString& addressVariable, bool runtimeFolderHasBus);

// The desktop's session bus when one runs; otherwise a connection that is not connected.
QDBusConnection desktopSessionBus();

} // namespace quillo
