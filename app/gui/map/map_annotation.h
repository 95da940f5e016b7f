#pragma once
// What the map draws over its tiles, in the same paint pass so everything moves together and stays crisp.
#include "app/gui/map/geo_types.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

namespace quillo {

struct MapAnnotation {
    enum class Anchor { center, bottomCenter };

    QString id;
    GeoPoint coordinate;
    QSizeF size;
    Anchor anchor = Anchor::center;
    // Shown as a plain-text label under the annotation (elided) and when the pointer rests on it.
    QString title;
    // Paints the annotation into its box (logical pixels of the view).
    std::function<void(QPainter&, const QRectF&)> paint;
    // Names what `paint` draws (its colours, number, symbol): the painter cannot be compared, so an annotation
    // whose place, size, title and look stay the same is not repainted when the annotations are set again.
    QString look;
    // How far below the coordinate the title's label starts.
    double labelTop = 0;
    // What assistive technology calls the annotation; empty: its title.
    QString accessibleName = {};
    // Changes on its own between updates (a pulse), within its box, repainted through MapView::updateAnnotation():
    // it stays out of the map's cached picture, and so do the annotations after it.
    bool animated = false;
    // Where an animated annotation is in its cycle, on a grid of frames: frames at the same phase look the same,
    // so the map keeps each one it has painted and copies it when the phase comes round again.
    std::function<qreal()> phase = {};
    // Where labels would overlap, or annotations on one another would both say the same, the label of higher rank is
    // drawn and the other is left out meanwhile; between equal ranks the earlier annotation wins.
    int labelRank = 0;
};

// How titles under annotations are set: a small face in the map's ink, ringed by a halo so that it reads on
// tiles and imagery alike.
struct MapLabelStyle {
    QFont font;
    QColor ink{30, 30, 30};
    QColor halo{255, 255, 255, 230};
    double maxWidth = 150;
};

struct MapPolyline {
    QList<GeoPoint> points;
    QColor color;
    double width = 3.5;

    friend bool operator==(const MapPolyline&, const MapPolyline&) = default;
};

// The box an annotation occupies when its coordinate lies at `anchorPoint`.
QRectF annotationBox(const MapAnnotation& annotation, QPointF anchorPoint);

// The title as its label shows it: one line, elided to the style's width.
QString annotationLabelText(const QString& title, const MapLabelStyle& style);
// Where the label of an annotation whose coordinate lies at `anchorPoint` stands (empty without a title).
QRectF annotationLabelRect(const MapAnnotation& annotation, QPointF anchorPoint, const MapLabelStyle& style);

// A label as the choice of which labels are drawn sees it.
struct LabelPlace {
    QRectF label; // where it stands, halo included; empty without a title
    int rank = 0;
    QString text;  // what it says
    QRectF marker; // the box of its annotation
};

// Which labels are drawn, given their ranks: none overlaps another, and of annotations that stand on one another,
// only one says a text they would both say.
QList<bool> shownLabels(const QList<LabelPlace>& labels);

// What an annotation's painter may cover around its box: shadows and antialiased edges reach past it.
inline constexpr double kAnnotationPaintMargin = 12.0;

// Both draw the same thing at the same place (everything but the painter, which `look` stands for).
bool drawsTheSame(const MapAnnotation& a, const MapAnnotation& b);
// Both draw the same thing, wherever each stands.
bool looksTheSame(const MapAnnotation& a, const MapAnnotation& b);

} // namespace quillo
