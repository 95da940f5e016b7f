/*
 * Text is split at each line break and each paragraph is laid out by one shared helper. The helper
 * steps lines by the font's height plus the block's extra spacing, so measuring and painting give
 * the same heights. Painting draws each paragraph at the running offset.
 */
#include "app/gui/onboarding/text_block.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

// Lays one paragraph out at the width; calls `line` for each line with its top.
template <typename LineFn>
qreal layoutParagraph(const TextBlock& block, const QString& paragraph, qreal width, qreal top, LineFn&& line)
{
    QTextLayout layout(paragraph, block.font);
    QTextOption option(block.alignment);
    // Breaks inside a word too when the word alone is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const QFontMetricsF metrics(block.font);
    qreal y = top;
    layout.beginLayout();
    bool first = true;
    while (true) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid()) {
            break;
        }
        textLine.setLineWidth(width);
        if (!first) {
            y += block.extraLineSpacing;
        }
        first = false;
        // Positions are relative to the paragraph's top; the callback adds `top` back when it
        // draws.
        textLine.setPosition(QPointF(0, y - top));
        // Lines step by the font's height rather than each line's own height, so every line is
        // spaced evenly.
        y += metrics.height();
    }
    layout.endLayout();
    line(layout, top);
    return y - top;
}

} // namespace

qreal textBlockHeight(const TextBlock& block, qreal width)
{
    qreal height = 0;
    const QStringList paragraphs = block.text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        // Paragraphs are spaced like wrapped lines: two one-line paragraphs with a font height of
        // 16 and a spacing of 4 give 16 + 4 + 16 = 36.
        if (i > 0) {
            height += block.extraLineSpacing;
        }
        height += layoutParagraph(block, paragraphs[i], width, height, [](QTextLayout&, qreal) {});
    }
    return std::ceil(height);
}

qreal textBlockNaturalWidth(const TextBlock& block)
{
    const QFontMetricsF metrics(block.font);
    qreal widest = 0;
    for (const QString& paragraph : block.text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(paragraph));
    }
    return std::ceil(widest);
}

qreal paintTextBlock(QPainter& painter, const TextBlock& block, const QRectF& rect, const QColor& color)
{
    painter.save();
    painter.setPen(color);
    painter.setFont(block.font);
    qreal height = 0;
    const QStringList paragraphs = block.text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            height += block.extraLineSpacing;
        }
        // These are the same steps textBlockHeight takes, but the height returned here is not
        // rounded up.
        height += layoutParagraph(block, paragraphs[i], rect.width(), height, [&](QTextLayout& layout, qreal top) {
            layout.draw(&painter, rect.topLeft() + QPointF(0, top));
        });
    }
    // Puts back the caller's pen and font.
    painter.restore();
    return height;
}

} // namespace quillo
