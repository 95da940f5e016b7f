/*
 * Draws the logo mark from one set of shapes. logoMarkGeometry scales every size from the square's
 * width and takes the light-scheme palette values, and paintBrandLogoMarkShape fills and strokes
 * those shapes. paintBrandLogoMark paints the shared cached shadow first so the body covers it.
 * The BrandLogoMark widget paints only the shape inside its own box and hands its shadow to a
 * ShadowCaster, whose callback paints the same shadow around markRect.
 */
#include "app/gui/kit/brand_logo_mark.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/continuous_corners.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/shadow_caster.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace quillo {
namespace {

// The shadow scales with the mark. At size 40 the blur is 5.6 and the downward offset is 2.4. Its
// colour is the light shadow tone at 0.18 opacity, whatever the appearance.
ShadowSpec logoShadow(qreal size)
{
    return ShadowSpec{withOpacity(brandColor(BrandColor::shadowTone, ColorScheme::light), 0.18), 0.14 * size,
                      QPointF(0, 0.06 * size)};
}

} // namespace

LogoMarkStrokes logoMarkStrokes(qreal size)
{
    // Each width is a fraction of the size with a floor. At 40 they are 1.0, 3.0 and 2.72. At 8
    // the floors take over, giving 0.8, 1.4 and 1.3.
    return LogoMarkStrokes{std::max(0.025 * size, 0.8), std::max(0.075 * size, 1.4), std::max(0.068 * size, 1.3)};
}

LogoMarkGeometry logoMarkGeometry(const QRectF& square)
{
    // Only the width is read, so a rectangle that is not square gets every size from its width
    // alone.
    const qreal s = square.width();
    const LogoMarkStrokes strokes = logoMarkStrokes(s);
    LogoMarkGeometry geometry;
    geometry.body = continuousRoundedRect(square, 0.28 * s);
    // The mark's colours are the same in both appearances.
    geometry.bodyTop = brandColor(BrandColor::logoBodyTop, ColorScheme::light);
    geometry.bodyBottom = brandColor(BrandColor::logoBodyBottom, ColorScheme::light);
    geometry.outlineColor = brandColor(BrandColor::logoEdge, ColorScheme::light);
    geometry.outlineWidth = strokes.outline;
    geometry.targetColor = brandColor(BrandColor::logoTarget, ColorScheme::light);
    geometry.centre = square.center();
    geometry.ringRadius = 0.24 * s;
    geometry.ringWidth = strokes.ring;
    // The tick is a vertical capsule around the origin: its centre is 0.31 s above it and it is
    // 0.13 s tall. At s = 40 it runs from -15 to -9.8.
    const QRectF tick(-strokes.tick / 2, -0.31 * s - 0.065 * s, strokes.tick, 0.13 * s);
    for (int i = 0; i < 4; ++i) {
        QTransform placement;
        placement.translate(geometry.centre.x(), geometry.centre.y());
        // The point is rotated first and then moved to the centre, so the copies for i = 0 to 3
        // sit above, right of, below and left of the centre.
        placement.rotate(90.0 * i);
        geometry.ticks.append(placement.map(capsulePath(tick)));
    }
    geometry.dotRadius = 0.085 * s;
    return geometry;
}

void paintBrandLogoMarkShape(QPainter& painter, const QRectF& square)
{
    const LogoMarkGeometry geometry = logoMarkGeometry(square);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(square.topLeft(), square.bottomLeft());
    gradient.setColorAt(0, geometry.bodyTop);
    gradient.setColorAt(1, geometry.bodyBottom);
    painter.fillPath(geometry.body, gradient);
    painter.setPen(QPen(geometry.outlineColor, geometry.outlineWidth));
    // The outline is stroked after the gradient fill, so it lies over the fill's edge.
    painter.drawPath(geometry.body);
    painter.setPen(QPen(geometry.targetColor, geometry.ringWidth));
    // The brush is cleared so the ring is only stroked; the ticks and dot that follow are filled
    // with no pen.
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(geometry.centre, geometry.ringRadius, geometry.ringRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(geometry.targetColor);
    for (const QPainterPath& tick : geometry.ticks) {
        painter.drawPath(tick);
    }
    painter.drawEllipse(geometry.centre, geometry.dotRadius, geometry.dotRadius);
    painter.restore();
}

void paintBrandLogoMark(QPainter& painter, QPointF topLeft, qreal size)
{
    const QRectF square(topLeft, QSizeF(size, size));
    // save and restore keep the antialiasing set for the shadow out of the caller's painter; the
    // shape sets its own.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ShadowCache::shared().paint(painter, square, 0.28 * size, logoShadow(size));
    painter.restore();
    paintBrandLogoMarkShape(painter, square);
}

BrandLogoMark::BrandLogoMark(qreal size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    // The box is rounded up to whole pixels, so a size of 40.5 gives a 41 × 41 widget while
    // markRect stays 40.5 square.
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    setAccessibleName(QStringLiteral("Quillo"));
    // The shadow falls outside the mark's box and takes no room in the layout: the parent paints it.
    new ShadowCaster(
        this,
        [this](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            // Uses the same spec and corner radius as paintBrandLogoMark, so the widget's shadow
            // matches the one the free function draws.
            ShadowCache::shared().paint(painter, markRect(), 0.28 * m_size, logoShadow(m_size));
        },
        ShadowCache::reach(logoShadow(size)));
}

QRectF BrandLogoMark::markRect() const
{
    return QRectF(QPointF(0, 0), QSizeF(m_size, m_size));
}

void BrandLogoMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Paints no shadow; the caster's callback does.
    paintBrandLogoMarkShape(painter, markRect());
}

} // namespace quillo
