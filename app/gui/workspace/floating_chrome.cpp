/*
 * Paints the floating controls' card look and gathers their shadows on one layer beneath them.
 * casts turns each caster into a shape in layer coordinates, a radius and an opacity. refresh
 * compares that list with the one last painted and repaints only what changed, and paintEvent
 * draws each cast that meets the repaint region through the shared shadow cache.
 */
#include "app/gui/workspace/floating_chrome.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/style/strokes.h"

#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <optional>

namespace quillo {

void paintFloatingFill(QPainter& painter, const QPainterPath& shape, const QWidget* widget)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The material under the card: opaque, as a blur would all but hide the tiles' text behind it.
    painter.fillPath(shape, brandColor(BrandColor::windowBg, widget));
    // The card colour is laid at 0.86 over the base, so the base tints through it slightly.
    painter.fillPath(shape, withOpacity(brandColor(BrandColor::card, widget), 0.86));
    painter.restore();
}

void paintFloatingOutline(QPainter& painter, const QPainterPath& shape, const QWidget* widget)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(withOpacity(brandColor(BrandColor::border, widget), 0.9), style::Stroke::hairline));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

void paintFloatingChrome(QPainter& painter, const QPainterPath& shape, const QWidget* widget)
{
    paintFloatingFill(painter, shape, widget);
    paintFloatingOutline(painter, shape, widget);
}

FloatingShadowLayer::FloatingShadowLayer(QWidget* parent)
    : QWidget(parent)
{
    // The layer lets clicks through to the controls and the map, and it paints no system
    // background, so only the shadows show over the map.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void FloatingShadowLayer::setCasters(QList<Caster> casters)
{
    m_casters = std::move(casters);
    // The new list counts as painted at once, and update repaints the whole layer, so the next
    // refresh compares against these casts.
    m_painted = casts();
    update();
}

QList<FloatingShadowLayer::Cast> FloatingShadowLayer::casts() const
{
    QList<Cast> result;
    result.reserve(m_casters.size());
    for (const Caster& caster : m_casters) {
        // Every caster yields exactly one cast, empty unless filled below. This keeps the indices
        // in line with m_casters, so refresh can compare the lists by position.
        Cast cast{QRectF(), 0, caster.shadow.spec(schemeOf(this))};
        // A control fading in or out (it carries an opacity effect) casts its shadow faded as much as itself.
        if (auto* fade =
                caster.widget ? qobject_cast<QGraphicsOpacityEffect*>(caster.widget->graphicsEffect()) : nullptr;
            fade && fade->isEnabled()) {
            cast.opacity = fade->opacity();
        }
        // A deleted widget, a hidden one, or one faded to 0 keeps the empty shape and casts
        // nothing.
        if (caster.widget && caster.widget->isVisible() && cast.opacity > 0) {
            const QRectF local = caster.shape ? caster.shape() : QRectF(caster.widget->rect());
            if (!local.isEmpty()) {
                // mapTo gives the caster's origin in the layer's parent, so the caster must be a
                // descendant of that parent. Subtracting the layer's position then makes the shape
                // relative to the layer.
                cast.shape = local.translated(caster.widget->mapTo(parentWidget(), QPoint(0, 0)) - pos());
                // A negative radius makes a capsule: a 40-pixel-tall shape gets a radius of 20.
                cast.radius = caster.radius < 0 ? cast.shape.height() / 2 : caster.radius;
            }
        }
        result.append(cast);
    }
    return result;
}

QRect FloatingShadowLayer::reach(const Cast& cast)
{
    if (cast.shape.isEmpty()) {
        return QRect();
    }
    // One pixel more for the antialiased edge of the scaled mask.
    return cast.shape.marginsAdded(ShadowCache::extent(cast.shadow)).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void FloatingShadowLayer::refresh()
{
    QList<Cast> now = casts();
    QRegion dirty;
    // Runs over the longer list so that added and removed casters count as well. An index present
    // on only one side dirties only that side's reach.
    for (qsizetype i = 0; i < std::max(now.size(), m_painted.size()); ++i) {
        const Cast* before = i < m_painted.size() ? &m_painted[i] : nullptr;
        const Cast* after = i < now.size() ? &now[i] : nullptr;
        if (before && after && before->shape == after->shape && before->radius == after->radius &&
            before->opacity == after->opacity) {
            continue;
        }
        // Both reaches are repainted: the old one to erase the shadow where it was, the new one to
        // draw it where it is now.
        for (const Cast* cast : {before, after}) {
            if (cast) {
                dirty += reach(*cast);
            }
        }
    }
    m_painted = std::move(now);
    if (!dirty.isEmpty()) {
        update(dirty);
    }
}

void FloatingShadowLayer::paintEvent(QPaintEvent* event)
{
    // The layer lies over the whole map: most repaints of the map (a marker's pulse) reach no shadow at all.
    const QRegion& area = event->region();
    std::optional<QPainter> painter;
    for (const Cast& cast : casts()) {
        if (cast.shape.isEmpty() || !area.intersects(reach(cast))) {
            continue;
        }
        // The painter is opened only when some shadow meets the region, so a repaint that reaches
        // no shadow creates no painter.
        if (!painter) {
            painter.emplace(this);
        }
        painter->setOpacity(cast.opacity);
        ShadowCache::shared().paint(*painter, cast.shape, cast.radius, cast.shadow);
    }
}

} // namespace quillo
