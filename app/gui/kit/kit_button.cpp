/*
 * Hover handling shared by the kit's buttons: entering and leaving set the hovering flag at once
 * and send the hover tween toward 1 or 0 along the button's curve, and each tween step repaints
 * the button.
 */
#include "app/gui/kit/kit_button.h"

namespace quillo {

KitButton::KitButton(const Curve& hoverCurve, QWidget* parent)
    : FocusableButton(parent)
    , m_hoverCurve(hoverCurve)
    , m_hover(new Tween(this, [this] { update(); }))
{}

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
