/*
 * Paints the card shared by the library's list rows and runs a row's optional actions. Row widgets
 * call paintLibraryRowCard from their paintEvent with a hover fraction, and send each button click
 * through callIfSet, so a page can leave any action out.
 */
#include "app/gui/library/library_rows.h"

#include "app/gui/kit/brand_color.h"
#include "app/gui/kit/shape_cache.h"
#include "app/gui/kit/style/radii.h"
#include "app/gui/kit/style/strokes.h"

#include <QPainter>
#include <QWidget>

namespace quillo {

void paintLibraryRowCard(QPainter& painter, const QWidget& row, qreal hover)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(row.rect());
    const QColor resting = brandColor(BrandColor::card, &row);
    // The hovered fill is the surface colour at 70% opacity. The hover fraction picks the point
    // between it and the resting card colour, as it does for the border below.
    const QColor hovered = withOpacity(brandColor(BrandColor::surface, &row), 0.7);
    painter.fillPath(preparedRoundedRect(shape, style::Radius::listRow), mixColors(resting, hovered, hover));
    const QColor stroke =
        mixColors(brandColor(BrandColor::border, &row), brandColor(BrandColor::borderStrong, &row), hover);
    painter.setPen(QPen(stroke, style::Stroke::hairline));
    // The outline path is inset half a pixel and its radius reduced by the same half pixel. A
    // stroke centred on the path then stays inside the widget's rect and follows the fill's curve.
    painter.drawPath(preparedRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), style::Radius::listRow - 0.5));
}

void callIfSet(const std::function<void()>& action)
{
    if (action) {
        action();
    }
}

} // namespace quillo
