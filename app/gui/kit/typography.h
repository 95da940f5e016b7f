#pragma once
// Fonts of the window: Inter for everything, DejaVu Sans Mono for coordinates. Sizes are logical pixels and stay
// fractional (9.5, 12.5, ...): Qt keeps a fractional point size, and at Qt 6's logical 96 dpi one pixel is 0.75
// points. Digits that tick are painted in equal cells, since Qt 6.4 cannot switch on a face's tabular figures.
#include <QFont>
#include <QString>

class QPainter;
class QRectF;

namespace quillo {

inline constexpr const char* appFontFamily = "Inter";
inline constexpr const char* monoFontFamily = "DejaVu Sans Mono";

// The app font at a size in logical pixels, a weight and letter spacing (tracking) in pixels.
QFont brandFont(qreal size, QFont::Weight weight = QFont::Normal, qreal tracking = 0);

// The coordinate font.
QFont monoFont(qreal size, QFont::Weight weight = QFont::Normal);

// The size in logical pixels a brand font was made with.
qreal fontSize(const QFont& font);

// One line of the brand font at an exact size. The font matching here rounds a size to whole pixels (9.5 is
// drawn as 10), so a line at a fractional size is measured and drawn with the font at twice the size, halved.
struct ExactLine {
    qreal size;
    QFont::Weight weight = QFont::Normal;

    qreal advance(const QString& text) const;
    QString elided(const QString& text, qreal width) const;
    // Draws the text on one line, aligned in the rectangle, with the painter's pen.
    void draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text) const;
};

// The largest size, from `size` down to `smallest` in half-pixel steps, at which the text fits the width on one
// line; the smallest where none does (the text is then elided).
qreal sizeToFit(const QString& text, qreal width, qreal size, QFont::Weight weight, qreal smallest);

// Width of the widest digit of the font: every digit is painted in a cell this wide.
qreal digitCell(const QFont& font);

// Width of a text with its digits in equal cells.
qreal tabularWidth(const QFont& font, const QString& text);

// Paints a text with its digits in equal cells, on one line, aligned in the rectangle, with the painter's font
// and pen.
void drawTabularText(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text);

} // namespace quillo
