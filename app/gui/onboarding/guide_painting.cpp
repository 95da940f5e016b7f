/*
 * Small colour, text-measuring and outline helpers shared by the guide's painted parts.
 */
#include "app/gui/onboarding/guide_painting.h"

#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/strokes.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quillo {

QColor ink(const QWidget* widget, BrandColor name, qreal opacity)
{
    return withOpacity(brandColor(name, widget), opacity);
}

// t is not clamped: 0 gives a, 1 gives b, and 0.5 is the midpoint in every channel, alpha
// included.
QColor blendInk(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

qreal lineHeight(const QFont& font)
{
    // Rounding up keeps layout sizes whole, so text measured this way never needs a fraction of a
    // pixel more than it was given.
    return std::ceil(QFontMetricsF(font).height());
}

qreal textWidth(const QFont& font, const QString& text)
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color)
{
    // save and restore leave the caller's pen and brush as they were.
    painter.save();
    painter.setPen(QPen(color, style::Stroke::hairline));
    painter.setBrush(Qt::NoBrush);
    // The path is pulled half a pixel inside, so a stroke centred on it lies inside the rectangle
    // instead of straddling its edge.
    painter.drawPath(preparedRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    painter.restore();
}

} // namespace quillo
