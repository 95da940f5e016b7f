#pragma once
// What every painted button of the kit shares: hover followed by a tween (also for a button that appears under a
// still pointer), and (as any focusable button of the kit) a focus ring that shows only after keyboard focus and no
// handing on of the focus when the button hides while it has it.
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

    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Qt gives a widget its Enter only when the pointer moves, or when the widget is shown, which is before its
    // layout places it: a button that comes to stand under a still pointer would stay drawn plain. Once it stands
    // where it is drawn, the window is told the pointer's place again, a motion of no distance, and Qt's own
    // enter and leave follow (so the Leave comes too when the pointer goes).
    void schedulePointerCheck();
    void checkPointer();

    Curve m_hoverCurve;
    bool m_pointerCheckPending = false;
    bool m_hovering = false;
    Tween* m_hover;
};

} // namespace quillo
