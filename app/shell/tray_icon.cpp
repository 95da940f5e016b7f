/*
 * Builds the tray presence: scopeTrayIcon draws the scope symbol into pixmaps at six sizes, and
 * TrayIcon, only where the desktop has a tray, shows it with the controller's menu and tooltip.
 * The tooltip follows the controller's labelChanged signal, and a click or double-click pops the
 * controller's menu up unless it is already open.
 */
#include "app/shell/tray_icon.h"

#include "app/shell/tray_controller.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace quillo {

QIcon scopeTrayIcon()
{
    QIcon icon;
    // Several sizes let the panel take the one nearest its own; each is drawn on a 24-unit grid
    // scaled by size/24, so at 48 px a unit is 2 px.
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const double unit = size / 24.0;
        // A light halo under a dark stroke keeps the symbol visible on any panel colour.
        for (const auto& [colour, width] : {std::pair{QColor(255, 255, 255, 200), 3.6}, {QColor(40, 40, 46), 1.8}}) {
            // Pen widths scale with the unit too: at 16 px the halo is 2.4 px and the stroke 1.2
            // px.
            QPen pen(colour, width * unit);
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // Ring of radius 7 units and four ticks from 2 to 6 and 18 to 22 on each axis, drawn
            // in both passes, halo first.
            painter.drawEllipse(QPointF(12 * unit, 12 * unit), 7 * unit, 7 * unit);
            painter.drawLine(QPointF(12 * unit, 2 * unit), QPointF(12 * unit, 6 * unit));
            painter.drawLine(QPointF(12 * unit, 18 * unit), QPointF(12 * unit, 22 * unit));
            painter.drawLine(QPointF(2 * unit, 12 * unit), QPointF(6 * unit, 12 * unit));
            painter.drawLine(QPointF(18 * unit, 12 * unit), QPointF(22 * unit, 12 * unit));
        }
        // The centre dot is filled after both passes, still outlined by the dark pen left from the
        // last pass.
        painter.setBrush(QColor(40, 40, 46));
        painter.drawEllipse(QPointF(12 * unit, 12 * unit), 2 * unit, 2 * unit);
        // Ended before the pixmap is added so all painting is finished on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

bool trayActivationOpensMenu(QSystemTrayIcon::ActivationReason reason)
{
    return reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick;
}

TrayIcon::TrayIcon(TrayController& controller, QObject* parent)
    : QObject(parent)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // No icon is made; m_icon stays null, which shown() reports.
        return;
    }
    m_icon = new QSystemTrayIcon(scopeTrayIcon(), this);
    m_icon->setContextMenu(controller.menu());
    m_icon->setToolTip(controller.toolTip());
    // Captures the icon pointer rather than this; with the icon as context, the connection ends
    // when the icon is deleted.
    connect(&controller, &TrayController::labelChanged, m_icon,
            [icon = m_icon, &controller] { icon->setToolTip(controller.toolTip()); });
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [icon = m_icon, &controller](QSystemTrayIcon::ActivationReason reason) {
                // Only a click or double-click opens the menu, and a menu already open is left
                // alone rather than popped again.
                if (!trayActivationOpensMenu(reason) || controller.menu()->isVisible()) {
                    return;
                }
                // Under the icon where the desktop tells its place, else at the pointer.
                const QRect place = icon->geometry();
                controller.menu()->popup(place.isValid() ? place.bottomLeft() : QCursor::pos());
            });
    m_icon->show();
}

} // namespace quillo
