/*
 * Draws card backgrounds: an optional cached shadow, a continuous-corner fill from the style
 * resolved for the colour scheme, and a one-pixel border. CardSurface is a widget holding a
 * vertical layout; its contents margins reserve the shadow room and its layout margins give the
 * padding, both recomputed whenever the style or the shadow-room choice changes.
 */
#include "app/shell/design/card_surface.h"

#include "app/shell/design/continuous_corners.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {
namespace {

QMargins roomFor(const ShadowSpec& shadow)
{
    const QMarginsF extent = ShadowCache::extent(shadow);
    // Each side is rounded up to whole pixels so the fractional shadow extent always fits inside
    // the margins.
    return QMargins(int(std::ceil(extent.left())), int(std::ceil(extent.top())), int(std::ceil(extent.right())),
                    int(std::ceil(extent.bottom())));
}

} // namespace

ShadowSpec cardShadow(ColorScheme scheme)
{
    return ShadowSpec{brandColor(BrandColor::shadow, scheme), 10, QPointF(0, 3)};
}

void paintCardSurface(QPainter& painter, const QRectF& shape, const CardStyle& style, ColorScheme scheme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (style.shadow) {
        ShadowCache::shared().paint(painter, shape, style.radius, cardShadow(scheme));
    }
    const QPainterPath path = continuousRoundedRect(shape, style.radius);
    painter.fillPath(path, style.fill.resolve(scheme));
    // The stroke is centred on the edge half a pixel in, so the 1-px line lies inside the shape.
    painter.setPen(QPen(brandColor(BrandColor::border, scheme), 1));
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks by the same half pixel so the inset border follows the fill's curve; the
    // max keeps a zero radius from going negative.
    painter.drawPath(continuousRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, style.radius - 0.5)));
    painter.restore();
}

CardSurface::CardSurface(const CardStyle& style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setSpacing(0);
    updateMargins();
}

void CardSurface::setCardStyle(const CardStyle& style)
{
    m_style = style;
    updateMargins();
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
    // Room is measured from the light-scheme shadow whatever the current scheme, so margins stay
    // put when the scheme switches; with no shadow or no room kept, the margins are zero and the
    // card fills the widget.
    const QMargins room = m_style.shadow && m_shadowRoom ? roomFor(cardShadow(ColorScheme::light)) : QMargins();
    setContentsMargins(room);
    // Padding is rounded to whole pixels: 12.5 becomes 13, since lround rounds halves away from
    // zero.
    const int pad = int(std::lround(m_style.padding));
    m_layout->setContentsMargins(pad, pad, pad, pad);
}

QRectF CardSurface::shapeRect() const
{
    // The contents rect, so the drawn shape stays inside the shadow room.
    return QRectF(contentsRect());
}

void CardSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCardSurface(painter, shapeRect(), m_style, schemeOf(this));
}

} // namespace quillo
