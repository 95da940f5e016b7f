#pragma once
// Whether the desktop has a panel that shows status notifier items: the org.kde.StatusNotifierWatcher on the session
// bus with a host registered (KDE's panel, GNOME's with its extension, the panels of Wayland desktops). Followed
// from when this is made on, so a panel that starts after the app is seen when it comes.
#include "app/gui/desktop_services/desktop_session_bus.h"

#include <QDBusConnection>
#include <QObject>

class QDBusPendingCallWatcher;

namespace quillo {

class StatusNotifierHostWatch final : public QObject {
    Q_OBJECT
public:
    explicit StatusNotifierHostWatch(QDBusConnection bus = desktopSessionBus(), QObject* parent = nullptr);

    bool hostRegistered() const { return m_hostRegistered; }

Q_SIGNALS:
    // A host is there now, for the first time.
    void hostAppeared();

private Q_SLOTS:
    void onHostRegistered();

private:
    // Asks the watcher, without waiting for it, whether a host is registered.
    void askWatcher();
    void setHostRegistered();

    QDBusConnection m_bus;
    bool m_hostRegistered = false;
};

} // namespace quillo
