#include "app/gui/kit/resting_pointer.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace quillo {
namespace {

// Whether Qt's enter and leave have reached the widget under the pointer: it is entered, and none of its children.
bool entered(const QWidget* under)
{
    if (!under->underMouse()) {
        return false;
    }
    for (const QObject* child : under->children()) {
        if (child->isWidgetType() && static_cast<const QWidget*>(child)->underMouse()) {
            return false;
        }
    }
    return true;
}

} // namespace

RestingPointer::RestingPointer(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    // The window's own enter and leave tell when the pointer is in it; only then are its widgets watched.
    window->installEventFilter(this);
    if (window->underMouse()) {
        watchWidgets(true);
    }
}

RestingPointer::~RestingPointer()
{
    qApp->removeEventFilter(this);
}

void RestingPointer::watchWidgets(bool watch)
{
    // Moves reach the widget that moved, any widget of the window: only the application sees them all.
    if (watch) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

bool RestingPointer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        watchWidgets(event->type() == QEvent::Enter);
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (!m_pending && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_window) {
            schedule();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void RestingPointer::schedule()
{
    m_pending = true;
    // After the layout requests already queued: by then the widgets stand where they are drawn.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            check();
        },
        Qt::QueuedConnection);
}

void RestingPointer::check()
{
    QWindow* surface = m_window->windowHandle();
    // Only for a pointer resting in this window, not dragging, not held by a widget and not over an open popup.
    if (!m_window->isVisible() || !surface || !m_window->underMouse() ||
        QGuiApplication::mouseButtons() != Qt::NoButton || QWidget::mouseGrabber() ||
        QApplication::activePopupWidget()) {
        return;
    }
    const QPoint global = QCursor::pos();
    const QWidget* under = m_window->childAt(m_window->mapFromGlobal(global));
    if (entered(under ? under : m_window)) {
        return;
    }
    QMouseEvent still(QEvent::MouseMove, surface->mapFromGlobal(QPointF(global)), QPointF(global), Qt::NoButton,
                      Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(surface, &still);
}

} // namespace quillo
