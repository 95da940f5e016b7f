#pragma once
// An on/off switch: a capsule track (accent when on) with a white knob that slides across.
#include "app/gui/kit/kit_button.h"

namespace quillo {

class Tween;

class ToggleSwitch : public KitButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(bool on = false, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {36, 20}; }
    // Where the knob is, 0 (off) to 1 (on), as drawn now.
    qreal knobPosition() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;

private:
    void followCheckedState();

    Tween* m_knob;
};

} // namespace quillo
