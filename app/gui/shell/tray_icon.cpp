/*
 * Puts the tray controller's menu and tooltip on a system tray icon. The icon is made at once when
 * the window runs on X11 or a status notifier host is already registered, and otherwise on the
 * watch's hostAppeared signal. make runs only once: it gives the icon the controller's menu, keeps
 * the tooltip in step through labelChanged, and pops up the same menu on a primary or double
 * click.
 */
#include "app/gui/shell/tray_icon.h"

#include "app/gui/desktop_services/status_notifier_host_watch.h"
#include "app/gui/kit/app_icon.h"
#include "app/gui/shell/tray_controller.h"

#include <QCursor>
#include <QMenu>

namespace quillo {

bool trayActivationOpensMenu(QSystemTrayIcon::ActivationReason reason)
{
    return reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick;
}

bool makeTrayIconNow(bool xembedPlatform, bool statusNotifierHost)
{
    return xembedPlatform || statusNotifierHost;
}

TrayIcon::TrayIcon(TrayController& controller, StatusNotifierHostWatch& statusNotifier, bool xembedPlatform,
                   QObject* parent)
    : QObject(parent)
    , m_controller(controller)
{
    if (makeTrayIconNow(xembedPlatform, statusNotifier.hostRegistered())) {
        make();
        return;
    }
    // Waits for a host instead of making the icon now, because an icon made before a host appears
    // never shows in it. If the watch signals again, make returns early.
    connect(&statusNotifier, &StatusNotifierHostWatch::hostAppeared, this, &TrayIcon::make);
}

void TrayIcon::make()
{
    // Guards against a second icon when hostAppeared fires more than once.
    if (m_icon) {
        return;
    }
    TrayController& controller = m_controller;
    m_icon = new QSystemTrayIcon(appIcon(), this);
    m_icon->setContextMenu(controller.menu());
    m_icon->setToolTip(controller.toolTip());
    connect(&controller, &TrayController::labelChanged, m_icon,
            [icon = m_icon, &controller] { icon->setToolTip(controller.toolTip()); });
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [icon = m_icon, &controller](QSystemTrayIcon::ActivationReason reason) {
                // A click while the menu is already open leaves it alone rather than popping it up
                // a second time.
                if (!trayActivationOpensMenu(reason) || controller.menu()->isVisible()) {
                    return;
                }
                // Under the icon where the desktop tells its place, else at the pointer.
                const QRect place = icon->geometry();
                controller.menu()->popup(place.isValid() ? place.bottomLeft() : QCursor::pos());
            });
    // Shown whether or not a tray is there yet: Qt puts it in one when one comes.
    m_icon->show();
}

} // namespace quillo
