#pragma once
// Shows the tray controller where the desktop has a tray: the app's icon (the same as the window's), the menu,
// and the remaining time in the tooltip. A primary click opens the same menu as a secondary one: the item is a
// pull-down menu. A tray that comes after the app (a panel that starts later) gets the icon when it comes.
#include <QObject>
#include <QSystemTrayIcon>

namespace quillo {

class StatusNotifierHostWatch;
class TrayController;

// Whether the icon is made now. Qt decides once, when the first icon is made, whether it talks to a status notifier
// host: an icon made before a host has come never shows in one. On X11 Qt docks an icon in an XEmbed tray whenever
// one appears, so there it is made at once.
bool makeTrayIconNow(bool xembedPlatform, bool statusNotifierHost);

// Whether an activation of the icon pops the menu up itself. The desktop opens the context menu on a secondary
// click; a primary click (or a double click on desktops that report one) gets the same menu from us.
bool trayActivationOpensMenu(QSystemTrayIcon::ActivationReason reason);

class TrayIcon final : public QObject {
    Q_OBJECT

public:
    // `xembedPlatform`: the window runs on X11.
    TrayIcon(TrayController& controller, StatusNotifierHostWatch& statusNotifier, bool xembedPlatform,
             QObject* parent = nullptr);

    // The icon is made and asks to be shown; the desktop shows it where it has a tray, now or once one comes.
    bool made() const { return m_icon != nullptr; }

private:
    void make();

    TrayController& m_controller;
    QSystemTrayIcon* m_icon = nullptr;
};

} // namespace quillo
