/*
 * Geometry and comparison helpers for map annotations. These cover an annotation's box from its
 * anchor point, its one-line label text and rectangle, equality checks that leave the painter out,
 * and a greedy choice of which labels to show by rank.
 */
#include "app/gui/map/map_annotation.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace quillo {

QRectF annotationBox(const MapAnnotation& annotation, QPointF anchorPoint)
{
    const QSizeF size = annotation.size;
    // A center anchor centres the box on the point, and bottomCenter puts the box entirely above
    // it. For example, a 20×30 box at (100, 100) gets (90, 85) as its top-left with center and
    // (90, 70) with bottomCenter.
    const double top = annotation.anchor == MapAnnotation::Anchor::center ? anchorPoint.y() - size.height() / 2.0
                                                                          : anchorPoint.y() - size.height();
    return QRectF(anchorPoint.x() - size.width() / 2.0, top, size.width(), size.height());
}

QString annotationLabelText(const QString& title, const MapLabelStyle& style)
{
    // One line: breaks in outside text would otherwise stack the label over the map.
    QString line = title.simplified();
    // simplified() turns every run of whitespace, line breaks included, into one space and trims
    // the ends. The line is then cut with an ellipsis at maxWidth.
    return QFontMetricsF(style.font).elidedText(line, Qt::ElideRight, style.maxWidth);
}

QRectF annotationLabelRect(const MapAnnotation& annotation, QPointF anchorPoint, const MapLabelStyle& style)
{
    const QString text = annotationLabelText(annotation.title, style);
    if (text.isEmpty()) {
        return {};
    }
    const QFontMetricsF metrics(style.font);
    // The label is centred on the anchor's x and starts labelTop below it, one line tall. Its
    // width is the rounded-up text advance plus 2 px.
    const double width = std::ceil(metrics.horizontalAdvance(text)) + 2;
    return QRectF(anchorPoint.x() - width / 2.0, anchorPoint.y() + annotation.labelTop, width, metrics.height());
}

bool drawsTheSame(const MapAnnotation& a, const MapAnnotation& b)
{
    // This is looksTheSame plus the coordinate check.
    return a.coordinate == b.coordinate && looksTheSame(a, b);
}

bool looksTheSame(const MapAnnotation& a, const MapAnnotation& b)
{
    // The painter is compared only by whether one is set; look stands in for what it draws. phase
    // is not compared.
    return a.id == b.id && a.size == b.size && a.anchor == b.anchor && a.title == b.title && a.look == b.look &&
           a.labelTop == b.labelTop && a.accessibleName == b.accessibleName && a.animated == b.animated &&
           bool(a.paint) == bool(b.paint) && a.labelRank == b.labelRank;
}

QList<bool> shownLabels(const QList<LabelPlace>& labels)
{
    // A stable descending sort by rank keeps index order between equal ranks, so the earlier
    // annotation wins ties. A label is then shown when it overlaps no label already shown and no
    // shown label with the same text has a marker overlapping its own.
    QList<qsizetype> order(labels.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&labels](qsizetype a, qsizetype b) { return labels[a].rank > labels[b].rank; });
    QList<bool> shown(labels.size(), false);
    QList<const LabelPlace*> taken;
    for (const qsizetype index : std::as_const(order)) {
        const LabelPlace& place = labels[index];
        // A label without text never shows and never blocks others.
        if (place.label.isEmpty()) {
            continue;
        }
        const bool free = std::none_of(taken.cbegin(), taken.cend(), [&place](const LabelPlace* other) {
            return other->label.intersects(place.label) ||
                   (other->text == place.text && other->marker.intersects(place.marker));
        });
        // For example, take A (rank 0), B (rank 2, overlapping A) and C (rank 0, apart). The order
        // is B, A, C: B is shown, A is hidden and C is shown.
        if (free) {
            shown[index] = true;
            taken.append(&place);
        }
    }
    return shown;
}

} // namespace quillo
