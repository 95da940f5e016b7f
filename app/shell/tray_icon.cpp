#include "app/shell/tray_icon.h"

#include "app/shell/design/app_icon.h"
#include "app/shell/tray_controller.h"

#include <QSystemTrayIcon>

namespace quillo {

TrayIcon::TrayIcon(TrayController& controller, std::function<void()> openWindow, QObject* parent)
    : QObject(parent)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return;
    }
    m_icon = new QSystemTrayIcon(appIcon(), this);
    m_icon->setContextMenu(controller.menu());
    m_icon->setToolTip(controller.toolTip());
    connect(&controller, &TrayController::labelChanged, m_icon,
            [icon = m_icon, &controller] { icon->setToolTip(controller.toolTip()); });
    connect(m_icon, &QSystemTrayIcon::activated, this, [openWindow](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && openWindow) {
            openWindow();
        }
    });
    m_icon->show();
}

} // namespace quillo
