#pragma once
// Plain text wrapped to a width, with the extra line spacing the guide's paragraphs ask for. Used for painted
// texts (stage drawings) and by the wrapping labels of the guide's column.
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QColor;

namespace quillo {

struct TextBlock {
    QString text;
    QFont font;
    qreal extraLineSpacing = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Height of the block wrapped at the width; line breaks in the text start new lines.
qreal textBlockHeight(const TextBlock& block, qreal width);
// Width of the longest line when nothing wraps.
qreal textBlockNaturalWidth(const TextBlock& block);
// Paints the block from the rectangle's top, wrapped at its width, aligned inside it; returns the height used.
qreal paintTextBlock(QPainter& painter, const TextBlock& block, const QRectF& rect, const QColor& color);

} // namespace quillo
