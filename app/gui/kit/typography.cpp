/*
 * Builds the app's fonts from sizes in logical pixels, keeps one copy per size, weight and
 * tracking in a per-thread cache, and measures and paints text in two ways the plain font cannot.
 * ExactLine avoids the whole-pixel rounding of fractional sizes by using a font at twice the size
 * under a half-scale painter, and sizeToFit steps down through ExactLine sizes. The tabular
 * functions give every digit a cell as wide as the widest digit and centre it there, so digitCell,
 * tabularWidth and drawTabularText must agree on the same cell and the same runs of non-digits.
 */
#include "app/gui/kit/typography.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace quillo {
namespace {

// Pixel sizes become point sizes through this factor: 12.5 px gives 9.375 pt, and fontSize divides
// it back.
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

// Cache key. Mono separates the two families at equal sizes, and a non-zero tracking makes a
// distinct font.
struct FontKey {
    bool mono = false;
    qreal size = 0;
    int weight = 0;
    qreal tracking = 0;
    bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.mono, key.size, key.weight, key.tracking);
}

// Fonts are asked for by role on every paint. A copy of a font made once shares its resolved face with every
// other copy, where a font made afresh looks its face up again; the fonts in use are a few dozen. Per thread, as
// fonts are.
const QFont& sharedFont(const FontKey& key, const std::function<QFont()>& make)
{
    // Each thread fills its own table and no entry is ever removed; brandFont and monoFont return
    // copies of the stored font.
    thread_local QHash<FontKey, QFont> fonts;
    if (const auto found = fonts.constFind(key); found != fonts.constEnd()) {
        return found.value();
    }
    // make runs only on a miss, so each key's font is built once per thread.
    return fonts.insert(key, make()).value();
}

} // namespace

QFont brandFont(qreal size, QFont::Weight weight, qreal tracking)
{
    // The lambda captures by reference and runs only inside sharedFont, before brandFont returns.
    return sharedFont(FontKey{false, size, int(weight), tracking}, [&] {
        QFont font = makeFont(appFontFamily, size, weight);
        // A tracking of 0 leaves the font's default letter spacing untouched.
        if (tracking != 0) {
            font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
        }
        return font;
    });
}

QFont monoFont(qreal size, QFont::Weight weight)
{
    return sharedFont(FontKey{true, size, int(weight), 0}, [&] {
        QFont font = makeFont(monoFontFamily, size, weight);
        // Replaces the SansSerif hint set in makeFont, so that a fallback face is monospaced.
        font.setStyleHint(QFont::Monospace);
        return font;
    });
}

namespace {

// Twice the size where half a pixel would be rounded away; a whole size is drawn as it is.
qreal exactScale(qreal size)
{
    // A size of 9.5 gives scale 2 and a 19 px font; a size of 12 gives scale 1.
    return size == std::floor(size) ? 1.0 : 2.0;
}

} // namespace

qreal ExactLine::advance(const QString& text) const
{
    const qreal scale = exactScale(size);
    // At 9.5 px the text is measured with the 19 px font and the width is halved.
    return QFontMetricsF(brandFont(scale * size, weight)).horizontalAdvance(text) / scale;
}

QString ExactLine::elided(const QString& text, qreal width) const
{
    const qreal scale = exactScale(size);
    // The width is doubled to match the doubled font; the elided string needs no scaling back.
    return QFontMetricsF(brandFont(scale * size, weight)).elidedText(text, Qt::ElideRight, scale * width);
}

void ExactLine::draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text) const
{
    const qreal scale = exactScale(size);
    painter.save();
    // Shrinking the painter by 1/scale while growing the rectangle by scale keeps the rectangle
    // where it was on screen; save and restore undo the transform and the font.
    painter.scale(1 / scale, 1 / scale);
    painter.setFont(brandFont(scale * size, weight));
    painter.drawText(QRectF(rect.topLeft() * scale, rect.size() * scale), alignment, text);
    painter.restore();
}

qreal sizeToFit(const QString& text, qreal width, qreal size, QFont::Weight weight, qreal smallest)
{
    // Going from 14 to 12 tries 14, 13.5, 13 and 12.5; 12 itself is never measured and is returned
    // whether or not the text fits.
    for (qreal step = size; step > smallest; step -= 0.5) {
        if (ExactLine{step, weight}.advance(text) <= width) {
            return step;
        }
    }
    return smallest;
}

qreal fontSize(const QFont& font)
{
    return font.pointSizeF() / pointsPerPixel;
}

qreal digitCell(const QFont& font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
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
    // Non-digits collect into a run that is measured as one string; each digit closes the run and
    // adds one cell.
    for (const QChar ch : text) {
        if (ch.isDigit()) {
            width += metrics.horizontalAdvance(run) + cell;
            run.clear();
        } else {
            run += ch;
        }
    }
    // The run after the last digit is counted here.
    return width + metrics.horizontalAdvance(run);
}

void drawTabularText(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text)
{
    // Taken from the painter, so the widths match what drawText will use.
    const QFont font = painter.font();
    const QFontMetricsF metrics(font);
    const qreal cell = digitCell(font);
    const qreal total = tabularWidth(font, text);
    qreal x = rect.left();
    // Left alignment is the default; AlignRight wins over AlignHCenter when both are set.
    if (alignment & Qt::AlignRight) {
        x = rect.right() - total;
    } else if (alignment & Qt::AlignHCenter) {
        x = rect.center().x() - total / 2;
    }
    qreal baseline = rect.top() + metrics.ascent();
    if (alignment & Qt::AlignBottom) {
        baseline = rect.bottom() - metrics.descent();
    } else if (alignment & Qt::AlignVCenter) {
        // Centres the ascent-plus-descent box on the rectangle's middle.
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
        // Each digit sits in the middle of its cell: with a cell of 8 and a '1' 5 wide, it is
        // drawn 1.5 in.
        painter.drawText(QPointF(x + (cell - advance) / 2, baseline), QString(ch));
        x += cell;
    }
    // Draws the non-digits that follow the last digit.
    flush();
}

} // namespace quillo
