#pragma once
// What every painted button of the kit shares: hover followed by a tween (the window's RestingPointer brings the
// hover to a button that comes to stand under a still pointer, and takes it from one that moves away), and (as any
// focusable button of the kit) a focus ring that shows only after keyboard focus and no handing on of the focus when
// the button hides while it has it.
#include "app/gui/kit/focusable_button.h"
#include "app/gui/kit/motion.h"

namespace quillo {

class KitButton : public FocusableButton {
    Q_OBJECT
public:
    bool hovering() const { return m_hovering; }

protected:
    KitButton(const Curve& hoverCurve, QWidget* parent);

    // 0 (away) to 1 (hovered), as drawn now.
    qreal hoverProgress() const { return m_hover->value(); }

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Curve m_hoverCurve;
    bool m_hovering = false;
    Tween* m_hover;
};

} // namespace quillo
