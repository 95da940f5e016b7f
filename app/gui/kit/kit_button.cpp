#include "app/gui/kit/kit_button.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWindow>

namespace quillo {

KitButton::KitButton(const Curve& hoverCurve, QWidget* parent)
    : FocusableButton(parent)
    , m_hoverCurve(hoverCurve)
    , m_hover(new Tween(this, [this] { update(); }))
{}

bool KitButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        schedulePointerCheck();
        break;
    default:
        break;
    }
    return FocusableButton::event(event);
}

void KitButton::schedulePointerCheck()
{
    if (m_pointerCheckPending) {
        return;
    }
    m_pointerCheckPending = true;
    // After the layout requests already queued: by then the button stands where it is drawn.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pointerCheckPending = false;
            checkPointer();
        },
        Qt::QueuedConnection);
}

void KitButton::checkPointer()
{
    QWidget* top = window();
    QWindow* surface = top->windowHandle();
    // Only for a pointer resting in this window, not dragging and not over an open popup.
    if (!isVisible() || !surface || !top->underMouse() || QGuiApplication::mouseButtons() != Qt::NoButton ||
        QApplication::activePopupWidget()) {
        return;
    }
    const QPoint global = QCursor::pos();
    const QWidget* under = top->childAt(top->mapFromGlobal(global));
    const bool over = under && (under == this || isAncestorOf(under));
    if (over == underMouse()) {
        return;
    }
    QMouseEvent still(QEvent::MouseMove, surface->mapFromGlobal(QPointF(global)), QPointF(global), Qt::NoButton,
                      Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(surface, &still);
}

void KitButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    m_hover->animateTo(1, m_hoverCurve);
    FocusableButton::enterEvent(event);
}

void KitButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    m_hover->animateTo(0, m_hoverCurve);
    FocusableButton::leaveEvent(event);
}

} // namespace quillo
