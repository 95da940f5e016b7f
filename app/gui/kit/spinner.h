#pragma once
// An indeterminate progress ring: a short arc circling while shown. It stands still (frozen) while animations
// are switched off, so screenshots are stable.
#include "app/gui/kit/brand_color.h"

#include <QWidget>

class QPainter;

namespace quillo {

// Paints the ring into a square box: a faint full circle and a short arc at the progress of one turn (0 to 1).
// Buttons that draw their own progress use it too, so every spinner of the window looks alike.
void paintSpinnerRing(QPainter& painter, const QRectF& box, const QColor& color, qreal progress);

class Pulse;

class Spinner : public QWidget {
    Q_OBJECT
public:
    Spinner(qreal size, const ColorRef& color = BrandColor::secondary, QWidget* parent = nullptr);

    bool spinning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal m_size;
    ColorRef m_color;
    Pulse* m_turn;
};

} // namespace quillo
