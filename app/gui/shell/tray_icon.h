#pragma once
// Shows the tray controller where the desktop has a tray: the app's icon (the same as the window's), the menu,
// and the remaining time in the tooltip. A primary click opens the same menu as a secondary one: the item is a
// pull-down menu.
#include <QObject>
#include <QSystemTrayIcon>

namespace quillo {

class TrayController;

// Whether an activation of the icon pops the menu up itself. The desktop opens the context menu on a secondary
// click; a primary click (or a double click on desktops that report one) gets the same menu from us.
bool trayActivationOpensMenu(QSystemTrayIcon::ActivationReason reason);

class TrayIcon final : public QObject {
    Q_OBJECT

public:
    // Shows nothing when the desktop has no tray.
    explicit TrayIcon(TrayController& controller, QObject* parent = nullptr);

    bool shown() const { return m_icon != nullptr; }

private:
    QSystemTrayIcon* m_icon = nullptr;
};

} // namespace quillo
