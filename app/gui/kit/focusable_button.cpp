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

bool FocusableButton::focusNextPrevChild(bool next)
{
    // A focused widget that hides passes the focus on as if Tab had been pressed: the next control would show the
    // keyboard ring, its column would scroll to it and Space would act on it, although no key was pressed (a
    // search result chosen by a click, the collapsed phone tile that opens the sidebar). A button that goes (its
    // action done) leaves the keyboard focus with nothing instead.
    if (!isVisible() && hasFocus()) {
        clearFocus();
        return true;
    }
    return QAbstractButton::focusNextPrevChild(next);
}

} // namespace quillo
