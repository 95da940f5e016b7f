/*
 * Paints the two map markers between a painter save and restore, so the caller's pen, brush and
 * transform are unchanged afterwards. Each marker draws its shared-cache shadow first, then its
 * fills, ring and centre dot in that order, so each later shape covers the earlier ones.
 */
#include "app/gui/kit/map_markers.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/motion.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/strokes.h"

#include <QPainter>
#include <QPolygonF>

namespace quillo {

QPolygonF trianglePointer(const QRectF& rect)
{
    return QPolygonF({rect.topLeft(), rect.topRight(), QPointF(rect.center().x(), rect.bottom())});
}

void paintLocationPin(QPainter& painter, QPointF boxTopLeft)
{
    const QColor pin{QRgb(locationPinRgb)};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(boxTopLeft);
    const QRectF head(0, 0, 26, 26);
    ShadowCache::shared().paint(painter, head, 13, style::Elevation::locationPin.spec(ColorScheme::light));
    // The point goes first, moved 2 up so it tucks under the ring.
    painter.setPen(Qt::NoPen);
    painter.setBrush(pin);
    // The base spans x 8 to 18 at y 24, so the tip lands at (13, 31), which is locationPinTip.
    painter.drawPolygon(trianglePointer(QRectF(8, 26 - 2, 10, 7)));
    painter.drawEllipse(head);
    painter.setPen(QPen(Qt::white, style::Stroke::locationPinRing));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(head);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(13 - 3.5, 13 - 3.5, 7, 7));
    painter.restore();
}

HaloState liveHaloAt(qreal cycleProgress)
{
    const qreal eased = style::Motion::liveHalo.valueAt(cycleProgress);
    // The scale eases from 0.72 up to 1.25 while the opacity falls from 0.72 to 0.08; at eased 0.5
    // that gives a scale of 0.985 and an opacity of 0.40.
    return HaloState{0.72 + (1.25 - 0.72) * eased, 0.72 + (0.08 - 0.72) * eased};
}

void paintLiveLocationMarker(QPainter& painter, QPointF centre, qreal cycleProgress, ColorScheme scheme)
{
    const QColor success = brandColor(BrandColor::success, scheme);
    const HaloState halo = liveHaloAt(cycleProgress);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal haloRadius = 22 * halo.scale;
    // The halo's alpha is its own 0.24 times the cycle opacity, so at the start of a cycle it is
    // 0.24 × 0.72 ≈ 0.17.
    painter.setBrush(withOpacity(success, 0.24 * halo.opacity));
    painter.drawEllipse(centre, haloRadius, haloRadius);
    const QRectF ring(centre - QPointF(10, 10), QSizeF(20, 20));
    ShadowCache::shared().paint(painter, ring, 10, style::Elevation::liveLocationRing.spec(scheme));
    painter.setBrush(Qt::white);
    painter.drawEllipse(ring);
    painter.setBrush(success);
    painter.drawEllipse(centre, 6.5, 6.5);
    painter.restore();
}

} // namespace quillo
