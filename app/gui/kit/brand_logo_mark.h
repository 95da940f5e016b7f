#pragma once
// The product's logo mark: a dark rounded square with a white target (ring, four ticks, centre dot). Its colours
// are fixed and do not follow the appearance.
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QWidget>

class QPainter;

namespace quillo {

// Paints the mark in an s × s square at the top-left; the shadow falls outside it.
void paintBrandLogoMark(QPainter& painter, QPointF topLeft, qreal size);

// Line widths of the mark at a size (they stop shrinking at small sizes).
struct LogoMarkStrokes {
    qreal outline;
    qreal ring;
    qreal tick;
};
LogoMarkStrokes logoMarkStrokes(qreal size);

// Every shape of the mark in a square, so the painter and the icon files draw the same picture.
struct LogoMarkGeometry {
    QPainterPath body; // the rounded square, filled with a vertical gradient from bodyTop to bodyBottom
    QColor bodyTop;
    QColor bodyBottom;
    QColor outlineColor; // the body's thin light edge
    qreal outlineWidth;
    QColor targetColor; // the ring, the ticks and the dot
    QPointF centre;
    qreal ringRadius; // the white ring, stroked
    qreal ringWidth;
    QList<QPainterPath> ticks; // filled white, already in place around the ring
    qreal dotRadius;           // the white centre dot
};
LogoMarkGeometry logoMarkGeometry(const QRectF& square);

// Paints the mark without its shadow (the app icon).
void paintBrandLogoMarkShape(QPainter& painter, const QRectF& square);

// The mark as a widget of exactly s × s; its shadow falls outside that box, painted by the parent, so the parent's
// layout keeps room for it around the mark.
class BrandLogoMark : public QWidget {
    Q_OBJECT
public:
    explicit BrandLogoMark(qreal size, QWidget* parent = nullptr);

    // The mark's square: the whole widget.
    QRectF markRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
};

} // namespace quillo
