#pragma once
// Shows the tray controller where the desktop has a tray: the app's icon (the same as the window's), the menu,
// and the remaining time in the tooltip. Clicking the icon brings the window forward.
#include <QObject>

#include <functional>

class QSystemTrayIcon;

namespace quillo {

class TrayController;

class TrayIcon final : public QObject {
    Q_OBJECT

public:
    // Shows nothing when the desktop has no tray.
    TrayIcon(TrayController& controller, std::function<void()> openWindow, QObject* parent = nullptr);

    bool shown() const { return m_icon != nullptr; }

private:
    QSystemTrayIcon* m_icon = nullptr;
};

} // namespace quillo
