#pragma once
// The card look every panel and row uses: a continuous rounded rectangle in a fill, a 1-px border stroke and,
// optionally, a soft shadow (blur 10 at (0, 3) in the palette's shadow colour). paintCardSurface() draws it for
// painted rows and delegates; CardSurface is the same as a container widget with padding.
#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/shadow_cache.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/spacing.h"

#include <QWidget>

class QPainter;
class QVBoxLayout;

namespace quillo {

class ShadowCaster;

struct CardStyle {
    qreal padding = style::Spacing::cardPadding;
    qreal radius = style::Radius::card;
    ColorRef fill = BrandColor::card;
    bool shadow = true;
};

// The card shadow in a scheme.
ShadowSpec cardShadow(ColorScheme scheme);

// Paints a card whose shape is the rectangle (the shadow falls outside it).
void paintCardSurface(QPainter& painter, const QRectF& shape, const CardStyle& style, ColorScheme scheme);

// Paints a flat card over the whole widget rectangle `bounds`: filled, and outlined by a hairline inside its edge,
// dashed where `dashes` gives a pattern (the empty cards that invite a first item).
void paintOutlinedCard(QPainter& painter, const QRect& bounds, qreal radius, const QColor& fill, const QColor& stroke,
                       const QList<qreal>& dashes = {});

class CardSurface : public QWidget {
    Q_OBJECT
public:
    explicit CardSurface(const CardStyle& style = {}, QWidget* parent = nullptr);

    // The layout that holds the card's content, inside the padding.
    QVBoxLayout* contentLayout() const { return m_layout; }

    void setCardStyle(const CardStyle& style);

    // The shape fills the widget and the parent paints the shadow around it (see shadow_caster.h). A card whose
    // parent cannot show it (a scroll viewport's edge) can keep room for it inside instead.
    void setShadowRoom(bool keep);
    // The rectangle of the card's shape inside the widget.
    QRectF shapeRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateMargins();

    CardStyle m_style;
    bool m_shadowRoom = false;
    QVBoxLayout* m_layout;
    ShadowCaster* m_caster;
};

} // namespace quillo
