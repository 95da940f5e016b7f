/*
 * Paints the product mark widget: a fixed square filled with a diagonal accent gradient, lighter
 * at the top left, under continuous corners of 28% of the width, with the scope symbol at 60% of
 * the width in the on-accent colour.
 */
#include "app/shell/product_mark.h"

#include "app/shell/design/brand_color.h"
#include "app/shell/design/continuous_corners.h"
#include "app/shell/design/symbols.h"

#include <QLinearGradient>
#include <QPainter>

namespace quillo {

ProductMark::ProductMark(int size, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productMark"));
    setFixedSize(size, size);
}

void ProductMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    const QColor accent = brandColor(BrandColor::accent, this);
    // lighter(118) brightens the accent by 18% for the gradient's start.
    fill.setColorAt(0, accent.lighter(118));
    fill.setColorAt(1, accent);
    painter.fillPath(continuousRoundedRect(box, box.width() * 0.28), fill);
    paintSymbol(painter, box, SymbolName("scope"), box.width() * 0.6, brandColor(BrandColor::onAccent, this));
}

} // namespace quillo
