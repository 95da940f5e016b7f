/*
 * Paints the floating controls' fill and stroke and, on a separate mouse-transparent layer, the
 * shadows of a list of casters; the layer repaints whenever the casters are replaced and skips any
 * caster that is destroyed or hidden.
 */
#include "app/workspace/floating_chrome.h"

#include "app/shell/design/brand_color.h"

#include <QPainter>

namespace quillo {

void paintFloatingChrome(QPainter& painter, const QPainterPath& shape, const QWidget* widget)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(shape, withOpacity(brandColor(BrandColor::card, widget), 0.86));
    painter.setPen(QPen(withOpacity(brandColor(BrandColor::border, widget), 0.9), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

ShadowSpec floatingShadow()
{
    // An opacity of 0.1 becomes alpha qRound(25.5) = 26.
    return {QColor(0, 0, 0, qRound(0.1 * 255)), 16, QPointF(0, 6)};
}

FloatingShadowLayer::FloatingShadowLayer(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void FloatingShadowLayer::setCasters(QList<Caster> casters)
{
    casters_ = std::move(casters);
    update();
}

void FloatingShadowLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const Caster& caster : std::as_const(casters_)) {
        if (!caster.widget || !caster.widget->isVisible()) {
            continue;
        }
        const QRectF local = caster.shape.isEmpty() ? QRectF(caster.widget->rect()) : caster.shape;
        // The caster's origin is mapped into the parent's coordinates and the layer's position
        // subtracted, giving the shape in this layer's coordinates; mapTo needs the parent to be
        // an ancestor of the caster.
        const QRectF shape = local.translated(caster.widget->mapTo(parentWidget(), QPoint(0, 0)) - pos());
        // A negative radius makes a capsule: a shape 32 high gets radius 16.
        const qreal radius = caster.radius < 0 ? shape.height() / 2 : caster.radius;
        ShadowCache::shared().paint(painter, shape, radius, caster.shadow);
    }
}

} // namespace quillo
