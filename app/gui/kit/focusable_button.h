#pragma once
// A painted button that knows whether its focus came from the keyboard, so it can draw the kit's focus ring then
// and only then (a click leaves no ring), and that hands on no focus when it hides while it has it.
#include "app/gui/kit/focus_ring.h"

#include <QAbstractButton>

namespace quillo {

class FocusableButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FocusableButton(QWidget* parent = nullptr);

protected:
    bool keyboardFocusShown() const { return m_keyboardFocus.shown(); }
    // Draws the ring on `shape` when the focus came from the keyboard (see paintFocusRing for `onAccent`).
    void paintKeyboardFocus(QPainter& painter, const QPainterPath& shape, qreal onAccent = 0) const;

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    KeyboardFocus m_keyboardFocus;
};

} // namespace quillo
