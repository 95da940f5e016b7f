/*
 * Paints the brand logo: a dark gradient rounded square with a soft drop shadow, a faint outline,
 * a white ring, four capsule ticks at the compass points and a centre dot, all scaled from one
 * size. BrandLogoMark is a fixed-size widget that reserves room around the square for the shadow
 * and paints the mark at the offset that room gives.
 */
#include "app/shell/design/brand_logo_mark.h"

#include "app/shell/design/continuous_corners.h"
#include "app/shell/design/shadow_cache.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillo {
namespace {

ShadowSpec logoShadow(qreal size)
{
    // Blur and drop both grow with the size: a 100-px mark gets blur 14 and a 6-px downward
    // offset.
    return ShadowSpec{QColor::fromRgbF(0, 0, 0, 0.18f), 0.14 * size, QPointF(0, 0.06 * size)};
}

} // namespace

LogoMarkStrokes logoMarkStrokes(qreal size)
{
    // Each width scales with the size but has a floor so small marks keep visible strokes: at 20
    // px the 0.025 factor gives 0.5, which the 0.8 floor replaces.
    return LogoMarkStrokes{std::max(0.025 * size, 0.8), std::max(0.075 * size, 1.4), std::max(0.068 * size, 1.3)};
}

void paintBrandLogoMark(QPainter& painter, QPointF topLeft, qreal size)
{
    const qreal s = size;
    const LogoMarkStrokes strokes = logoMarkStrokes(s);
    const QRectF square(topLeft, QSizeF(s, s));
    // Saved and restored so the hints, pens and brushes set here do not leak into the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ShadowCache::shared().paint(painter, square, 0.28 * s, logoShadow(s));
    QLinearGradient gradient(square.topLeft(), square.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    gradient.setColorAt(1, QColor::fromRgbF(0.04f, 0.04f, 0.04f));
    const QPainterPath shape = continuousRoundedRect(square, 0.28 * s);
    painter.fillPath(shape, gradient);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14f), strokes.outline));
    painter.drawPath(shape);
    const QPointF c = square.center();
    painter.setPen(QPen(Qt::white, strokes.ring));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, 0.24 * s, 0.24 * s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (int i = 0; i < 4; ++i) {
        painter.save();
        painter.translate(c);
        painter.rotate(90.0 * i);
        // Built pointing up from the centre, then rotated per quarter turn; it spans 0.245·s to
        // 0.375·s from the centre, starting just past the ring's 0.24·s radius.
        const QRectF tick(-strokes.tick / 2, -0.31 * s - 0.065 * s, strokes.tick, 0.13 * s);
        painter.drawPath(capsulePath(tick));
        painter.restore();
    }
    painter.drawEllipse(c, 0.085 * s, 0.085 * s);
    painter.restore();
}

BrandLogoMark::BrandLogoMark(qreal size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    const QMarginsF room = ShadowCache::extent(logoShadow(size));
    // Rounded up so fractional shadow margins never clip the shadow.
    setFixedSize(int(std::ceil(size + room.left() + room.right())), int(std::ceil(size + room.top() + room.bottom())));
    setAccessibleName(QStringLiteral("Quillo"));
}

QRectF BrandLogoMark::markRect() const
{
    // Uses the same room as the constructor, so the square sits exactly inside the reserved
    // margins.
    const QMarginsF room = ShadowCache::extent(logoShadow(m_size));
    return QRectF(QPointF(room.left(), room.top()), QSizeF(m_size, m_size));
}

void BrandLogoMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBrandLogoMark(painter, markRect().topLeft(), m_size);
}

} // namespace quillo
