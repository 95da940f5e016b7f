#pragma once
// The window's horizontal slider, painted in the app's look rather than the platform's: a rounded track,
// filled in the accent colour up to a round knob in the accent's counter colour with an accent ring (so it
// reads on both appearances' track). A click on the track takes the knob there; dragging moves it; the keys,
// the wheel and the value signals are the stock slider's, except that the wheel steps it only while it has the
// keyboard focus from the keyboard: turned over it in passing, or after a click on it, the wheel scrolls the column
// around it.
#include "app/gui/kit/focus_ring.h"
#include "app/gui/kit/style/controls.h"

#include <QSlider>

namespace quillo {

class BrandSlider final : public QSlider {
    Q_OBJECT
public:
    static constexpr qreal knobDiameter = style::Controls::slider.knobDiameter;
    static constexpr qreal trackHeight = style::Controls::slider.trackHeight;

    explicit BrandSlider(QWidget* parent = nullptr);

    // The knob's rectangle for the current value, and the value a point of the track stands for.
    QRectF knobRect() const;
    int valueAt(qreal x) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The left and right ends of the knob centre's travel.
    qreal travelStart() const;
    qreal travelLength() const;

    KeyboardFocus m_keyboardFocus;
};

} // namespace quillo
