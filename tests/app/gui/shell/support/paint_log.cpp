/*
 * Installs a filter on the whole application that sees every paint event, keeps those whose widget
 * belongs to the given window and lies outside the ignored widgets, and adds each widget's painted
 * area and bounding box under the key that describe builds. The areas map and the bounds map use
 * the same keys: eventFilter fills both at once and clear empties both. lines() then joins the two
 * maps into readable text, one line per key.
 */
#include "support/paint_log.h"

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>

#include <algorithm>

namespace shelltest {

PaintLog::PaintLog(QWidget& window)
    : m_window(window)
{
    // A filter on the application sees paint events sent to every child widget; a filter on the
    // window alone would see only the window's own.
    qApp->installEventFilter(this);
}

PaintLog::~PaintLog()
{
    qApp->removeEventFilter(this);
}

QStringList PaintLog::lines() const
{
    QStringList out;
    for (auto it = m_areas.cbegin(); it != m_areas.cend(); ++it) {
        // eventFilter writes both maps for each key, so value() finds a box here. A line reads
        // like "QLabel#title (1200 px within 10,20 30x40 of the window)".
        const QRect bounds = m_bounds.value(it.key());
        out.append(QStringLiteral("%1 (%2 px within %3,%4 %5x%6 of the window)")
                       .arg(it.key())
                       .arg(it.value())
                       .arg(bounds.x())
                       .arg(bounds.y())
                       .arg(bounds.width())
                       .arg(bounds.height()));
    }
    return out;
}

QString PaintLog::describe(const QWidget* widget)
{
    QString text = QStringLiteral("%1#%2").arg(QLatin1String(widget->metaObject()->className()), widget->objectName());
    // An unnamed widget gets the class and name of its nearest named ancestor, as in "QLabel# in
    // QFrame#card". Unnamed widgets of one class under the same named ancestor share a key, so
    // their areas add up.
    if (widget->objectName().isEmpty()) {
        const QWidget* named = widget->parentWidget();
        while (named && named->objectName().isEmpty()) {
            named = named->parentWidget();
        }
        if (named) {
            text +=
                QStringLiteral(" in %1#%2").arg(QLatin1String(named->metaObject()->className()), named->objectName());
        }
    }
    return text;
}

bool PaintLog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        const bool ignored = std::any_of(m_ignored.cbegin(), m_ignored.cend(), [widget](const QWidget* root) {
            return root && (root == widget || root->isAncestorOf(widget));
        });
        if (widget->window() == &m_window && !ignored) {
            qint64 area = 0;
            // Each rectangle's area is summed in qint64. Two rectangles of 10x5 and 20x2 give 90
            // px.
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region()) {
                area += qint64(rect.width()) * rect.height();
            }
            const QString key = describe(widget);
            m_areas[key] += area;
            // The box is moved by the widget's offset in the window, so all boxes use window
            // coordinates. A new key starts from an empty QRect, and uniting it with the first box
            // gives that box.
            m_bounds[key] |= static_cast<QPaintEvent*>(event)->region().boundingRect().translated(
                widget->mapTo(&m_window, QPoint(0, 0)));
        }
    }
    // Returning false passes every event on to its receiver; the log only watches.
    return false;
}

} // namespace shelltest
