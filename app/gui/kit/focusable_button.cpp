#include "app/gui/kit/focusable_button.h"

#include <QFocusEvent>

namespace quillo {

FocusableButton::FocusableButton(QWidget* parent)
    : QAbstractButton(parent)
{}

void FocusableButton::paintKeyboardFocus(QPainter& painter, const QPainterPath& shape, qreal onAccent) const
{
    if (m_keyboardFocus.shown()) {
        paintFocusRing(painter, this, shape, onAccent);
    }
}

void FocusableButton::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus.focusIn(event);
    QAbstractButton::focusInEvent(event);
    update();
}

void FocusableButton::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus.focusOut();
    QAbstractButton::focusOutEvent(event);
    update();
}

} // namespace quillo
