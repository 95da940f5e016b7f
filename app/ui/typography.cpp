/*
 * Builds the app's fonts from sizes in logical pixels and lays out tabular digits: every digit
 * takes one fixed cell, as wide as the widest of 0 to 9, while the text between digits keeps its
 * own spacing, so changing numbers do not shift their neighbours. tabularWidth and drawTabularText
 * walk the text the same way, so a measured width matches what is drawn.
 */
#include "app/ui/typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace quillo {
namespace {

// Pixels become points at 72/96, so a 13 px role is set at 9.75 pt and fontSize gives 13 back.
constexpr qreal pointsPerPixel = 0.75;

QFont makeFont(const char* family, qreal size, QFont::Weight weight)
{
    QFont font(QString::fromLatin1(family));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(size * pointsPerPixel);
    font.setWeight(weight);
    // Hinting snaps Inter's fractional sizes to whole pixels; the layouts here are measured unhinted.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

QFont brandFont(qreal size, QFont::Weight weight, qreal tracking)
{
    QFont font = makeFont(appFontFamily, size, weight);
    if (tracking != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    }
    return font;
}

QFont monoFont(qreal size, QFont::Weight weight)
{
    QFont font = makeFont(monoFontFamily, size, weight);
    font.setStyleHint(QFont::Monospace);
    return font;
}

qreal fontSize(const QFont& font)
{
    return font.pointSizeF() / pointsPerPixel;
}

qreal digitCell(const QFont& font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    // The cell is the largest advance among the ten ASCII digits.
    for (char digit = '0'; digit <= '9'; ++digit) {
        widest = std::max(widest, metrics.horizontalAdvance(QChar::fromLatin1(digit)));
    }
    return widest;
}

qreal tabularWidth(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    const qreal cell = digitCell(font);
    qreal width = 0;
    QString run;
    // Each character QChar::isDigit accepts closes the pending run of other characters, which is
    // measured whole so its kerning holds, and adds one cell; the last run is added after the
    // loop. For "12:30" that is four cells plus the advance of ":".
    for (const QChar ch : text) {
        if (ch.isDigit()) {
            width += metrics.horizontalAdvance(run) + cell;
            run.clear();
        } else {
            run += ch;
        }
    }
    return width + metrics.horizontalAdvance(run);
}

void drawTabularText(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text)
{
    const QFont font = painter.font();
    const QFontMetricsF metrics(font);
    const qreal cell = digitCell(font);
    const qreal total = tabularWidth(font, text);
    qreal x = rect.left();
    if (alignment & Qt::AlignRight) {
        x = rect.right() - total;
    } else if (alignment & Qt::AlignHCenter) {
        x = rect.center().x() - total / 2;
    }
    // The baseline sits one ascent below the top by default, one descent above the bottom for
    // AlignBottom, and centres the ascent-descent box on the rect's middle for AlignVCenter.
    qreal baseline = rect.top() + metrics.ascent();
    if (alignment & Qt::AlignBottom) {
        baseline = rect.bottom() - metrics.descent();
    } else if (alignment & Qt::AlignVCenter) {
        baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    }
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty()) {
            painter.drawText(QPointF(x, baseline), run);
            x += metrics.horizontalAdvance(run);
            run.clear();
        }
    };
    for (const QChar ch : text) {
        if (!ch.isDigit()) {
            run += ch;
            continue;
        }
        flush();
        const qreal advance = metrics.horizontalAdvance(ch);
        // A digit is centred in its cell, so a narrow "1" gets (cell - advance) / 2 on each side.
        painter.drawText(QPointF(x + (cell - advance) / 2, baseline), QString(ch));
        x += cell;
    }
    flush();
}

} // namespace quillo
