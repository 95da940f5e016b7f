/*
 * Draws a busy ring: paintSpinnerRing strokes a faint full circle plus a 100° arc placed by
 * progress, and Spinner is a fixed square widget whose Pulse repaints it, running from show to
 * hide.
 */
#include "app/gui/kit/spinner.h"

#include "app/gui/kit/motion.h"
#include "app/gui/kit/style/motion_values.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillo {

void paintSpinnerRing(QPainter& painter, const QRectF& box, const QColor& color, qreal progress)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const qreal size = std::min(box.width(), box.height());
    // The stroke is a ninth of the side, at least 1.5; an 18px box gives 2px.
    const qreal line = std::max(1.5, size / 9);
    const QRectF square(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
    // Inset by half the stroke so the pen stays inside the square.
    const QRectF ring = square.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.setPen(QPen(withOpacity(color, 0.2), line));
    painter.drawEllipse(ring);
    QPen arc(color, line);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt angles are sixteenths of a degree, counter-clockwise; the arc turns clockwise.
    const int start = int(std::lround((90 - 360 * progress) * 16));
    painter.drawArc(ring, start, -100 * 16);
    painter.restore();
}

Spinner::Spinner(qreal size, const ColorRef& color, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_color(color)
    , m_turn(new Pulse(this, style::Motion::spinnerPeriod, [this] { update(); }))
{
    // Rounded up so a fractional size such as 12.8 still fits, in 13px.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("Working"));
}

bool Spinner::spinning() const
{
    return m_turn->active();
}

void Spinner::showEvent(QShowEvent* event)
{
    m_turn->start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event)
{
    m_turn->stop();
    QWidget::hideEvent(event);
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSpinnerRing(painter, QRectF(0, 0, m_size, m_size), m_color.resolve(this), m_turn->progress());
}

} // namespace quillo
