#include "app/gui/kit/kit_button.h"

namespace quillo {

KitButton::KitButton(const Curve& hoverCurve, QWidget* parent)
    : QAbstractButton(parent)
    , m_hoverCurve(hoverCurve)
    , m_hover(new Tween(this, [this] { update(); }))
{}

void KitButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    m_hover->animateTo(1, m_hoverCurve);
    QAbstractButton::enterEvent(event);
}

void KitButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    m_hover->animateTo(0, m_hoverCurve);
    QAbstractButton::leaveEvent(event);
}

void KitButton::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus.focusIn(event);
    QAbstractButton::focusInEvent(event);
}

void KitButton::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus.focusOut();
    QAbstractButton::focusOutEvent(event);
}

bool KitButton::focusNextPrevChild(bool next)
{
    // A focused widget that hides passes the focus on as if Tab had been pressed: the next control would show the
    // keyboard ring, its column would scroll to it and Space would act on it, although no key was pressed. A button
    // that goes (its action done) leaves the keyboard focus with nothing instead.
    if (!isVisible() && hasFocus()) {
        clearFocus();
        return true;
    }
    return QAbstractButton::focusNextPrevChild(next);
}

} // namespace quillo
