#pragma once
// What every painted button of the kit shares: hover followed by a tween, a focus ring that shows only after
// keyboard focus, and no handing on of the focus when the button hides while it has it.
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/motion.h"

#include <QAbstractButton>

namespace quillo {

class KitButton : public QAbstractButton {
    Q_OBJECT
public:
    bool hovering() const { return m_hovering; }

protected:
    KitButton(const Curve& hoverCurve, QWidget* parent);

    // 0 (away) to 1 (hovered), as drawn now.
    qreal hoverProgress() const { return m_hover->value(); }
    bool keyboardFocusShown() const { return m_keyboardFocus.shown(); }

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    Curve m_hoverCurve;
    bool m_hovering = false;
    Tween* m_hover;
    KeyboardFocus m_keyboardFocus;
};

} // namespace quillo
