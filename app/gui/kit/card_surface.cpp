/*
 * Paints cards through the shared ShadowCache. CardSurface holds a padded QVBoxLayout and paints
 * itself with paintCardSurface. Its shadow is drawn either by its ShadowCaster outside the widget
 * or, with shadow room set, by the card itself inside margins that reserve the shadow's reach.
 * updateMargins runs after every change to the style or the room, so the margins match whichever
 * of the two paints the shadow.
 */
#include "app/gui/kit/card_surface.h"

#include "app/gui/kit/continuous_corners.h"
#include "app/gui/kit/shadow_caster.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/elevation.h"
#include "app/gui/kit/style/strokes.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {
ShadowSpec cardShadow(ColorScheme scheme)
{
    return style::Elevation::card.spec(scheme);
}

void paintCardSurface(QPainter& painter, const QRectF& shape, const CardStyle& style, ColorScheme scheme)
{
    // A card without a shadow gets a transparent spec with no blur, so it goes through the same
    // paintCard call.
    const ShadowSpec shadow = style.shadow ? cardShadow(scheme) : ShadowSpec{QColor(0, 0, 0, 0), 0, {}};
    ShadowCache::shared().paintCard(painter, shape, style.radius, style.fill.resolve(scheme),
                                    brandColor(BrandColor::border, scheme), shadow);
}

void paintOutlinedCard(QPainter& painter, const QRect& bounds, qreal radius, const QColor& fill, const QColor& stroke,
                       const QList<qreal>& dashes)
{
    // The half-pixel inset keeps the hairline inside bounds.
    const QPainterPath shape = preparedRoundedRect(QRectF(bounds).adjusted(0.5, 0.5, -0.5, -0.5), radius);
    painter.fillPath(shape, fill);
    QPen pen(stroke, style::Stroke::hairline);
    if (!dashes.isEmpty()) {
        pen.setDashPattern(dashes);
    }
    painter.strokePath(shape, pen);
}

CardSurface::CardSurface(const CardStyle& style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_layout(new QVBoxLayout(this))
    , m_caster(new ShadowCaster(
          this,
          [this](QPainter& painter) {
              // When room is kept the card paints its own shadow, so the caster draws nothing and
              // the shadow is not drawn twice.
              if (m_style.shadow && !m_shadowRoom) {
                  ShadowCache::shared().paint(painter, shapeRect(), m_style.radius, cardShadow(schemeOf(this)));
              }
          },
          ShadowCache::reach(cardShadow(ColorScheme::dark))))
{
    m_layout->setSpacing(0);
    updateMargins();
}

void CardSurface::setCardStyle(const CardStyle& style)
{
    m_style = style;
    updateMargins();
    // Refreshes the caster so the shadow outside follows the new style.
    m_caster->refresh();
    update();
}

void CardSurface::setShadowRoom(bool keep)
{
    m_shadowRoom = keep;
    updateMargins();
    update();
}

void CardSurface::updateMargins()
{
    // The card reserves margins only when it both has a shadow and keeps room for it. The reach is
    // taken from the light-scheme shadow.
    const QMargins room =
        m_style.shadow && m_shadowRoom ? ShadowCache::reach(cardShadow(ColorScheme::light)) : QMargins();
    setContentsMargins(room);
    const int pad = int(std::lround(m_style.padding));
    m_layout->setContentsMargins(pad, pad, pad, pad);
}

QRectF CardSurface::shapeRect() const
{
    // contentsRect excludes the shadow margins, so with room kept the shape shrinks by the
    // shadow's reach.
    return QRectF(contentsRect());
}

void CardSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CardStyle style = m_style;
    // Without room of its own the parent has painted the shadow already.
    style.shadow = m_style.shadow && m_shadowRoom;
    paintCardSurface(painter, shapeRect(), style, schemeOf(this));
}

} // namespace quillo
