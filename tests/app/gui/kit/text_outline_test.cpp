// Outlines of glyphs (the traced symbols, the map labels' halos) are the same whatever was painted before them, and
// lie where QPainterPath::addText lays the same text.
#include "app/gui/kit/symbol_font_file.h"
#include "app/gui/kit/symbols.h"
#include "app/gui/kit/text_outline.h"
#include "app/gui/kit/typography.h"

#include <QFile>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <sstream>

namespace quillo {
namespace {

struct OutlineCase {
    const char* name;
    QFont font;
    QString text;
    QPointF baseline;
};

QList<OutlineCase> outlineCases()
{
    return {
        {"traced symbol", symbolFont(13), QString(SymbolName("dpad").glyph()), QPointF(11, 26)},
        {"traced symbol, other glyph", symbolFont(14), QString(SymbolName("gearshape").glyph()), QPointF(3.5, 17)},
        // The map labels' type, large enough that a shift of a fraction of a 64th moves some of its points.
        {"label type, large", brandFont(40, QFont::DemiBold), QStringLiteral("Marienplatz, München"),
         QPointF(1, 12.25)},
    };
}

// Draws a glyph of the font at a size nothing else draws, so it is rasterised afresh, a fraction of a pixel right of
// the pixel grid: painting of this kind happens between two outlines in a running window.
void drawOffTheGrid(const QFont& font, QChar glyph, int pixelSize, qreal fraction)
{
    QFont drawn(font);
    drawn.setPixelSize(pixelSize);
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(drawn);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(4 + fraction, 60), QString(glyph));
}

std::string describe(const QPainterPath& path)
{
    const QRectF box = path.boundingRect();
    std::ostringstream out;
    out.precision(9);
    out << path.elementCount() << " elements in " << box.x() << "," << box.y() << " " << box.width() << "x"
        << box.height();
    return out.str();
}

TEST(TextOutline, IsTheSameWhateverGlyphsWerePaintedBefore)
{
    int pixelSize = 37;
    for (const OutlineCase& row : outlineCases()) {
        SCOPED_TRACE(row.name);
        const QPainterPath first = textOutline(row.baseline, row.font, row.text);
        ASSERT_GT(first.elementCount(), 0);
        for (const qreal fraction : {0.25, 0.5, 0.75, 0.0}) {
            drawOffTheGrid(row.font, row.text.back(), ++pixelSize, fraction);
            const QPainterPath again = textOutline(row.baseline, row.font, row.text);
            EXPECT_TRUE(again == first) << "after glyphs drawn " << fraction << " px off the grid: " << describe(again)
                                        << ", first " << describe(first);
        }
    }
}

// The sidebar's rows draw the outline form of a symbol whose font has only the filled glyph; at a pixel ratio of 2
// its pixels stay the same however the window was painted before.
TEST(TextOutline, ATracedSymbolIsTheSamePictureWhateverWasPaintedBefore)
{
    const auto traced = [] {
        QImage image(QSize(18, 36) * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintSymbolOutline(painter, QRectF(0, 0, 18, 36), SymbolName("gearshape"), 13, Qt::black);
        return image;
    };
    const QImage first = traced();
    int pixelSize = 53;
    for (const qreal fraction : {0.25, 0.5, 0.75}) {
        drawOffTheGrid(symbolFont(13), SymbolName("dpad").glyph(), ++pixelSize, fraction);
        EXPECT_TRUE(traced() == first) << "after glyphs drawn " << fraction << " px off the grid";
    }
}

// The outline of one glyph as a face of the font's own file, which nothing draws with, gives it: the glyph at the pen
// position the text's layout gives it.
QPainterPath outlineFromFile(QPointF baseline, const QFont& font, QChar glyph, const QString& file)
{
    QTextLayout layout(QString(glyph), font);
    QTextOption option = layout.textOption();
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (runs.size() != 1 || runs.front().glyphIndexes().size() != 1) {
        return {};
    }
    const QRawFont shown = runs.front().rawFont();
    const QRawFont fromFile(file, shown.pixelSize(), shown.hintingPreference());
    return fromFile.pathForGlyph(runs.front().glyphIndexes().front())
        .translated(baseline - QPointF(0, line.ascent()) + runs.front().positions().front());
}

TEST(TextOutline, OfEverySymbolIsTheOneItsFontFileGives)
{
    const QString file = QString::fromLatin1(symbolFontTrueTypeFile());
    if (!QFile::exists(file)) {
        GTEST_SKIP() << "the symbol font's TrueType file is not installed";
    }
    const QPointF baseline(2.5, 19.25);
    for (const qreal size : {13.0, 17.0}) {
        for (const SymbolEntry& symbol : allSymbols()) {
            SCOPED_TRACE(std::string(symbol.name));
            const QFont font = symbolFont(size);
            const QChar glyph(symbol.glyph);
            const QPainterPath expected = outlineFromFile(baseline, font, glyph, file);
            ASSERT_GT(expected.elementCount(), 0);
            const QPainterPath outline = textOutline(baseline, font, QString(glyph));
            EXPECT_TRUE(outline == expected) << describe(outline) << ", the file's " << describe(expected);
        }
    }
}

TEST(TextOutline, LiesWhereAddTextLaysTheSameText)
{
    // addText's outline may sit up to a few 64ths of a pixel off, with what was painted before; nothing more.
    const qreal slack = 4.0 / 64;
    for (const OutlineCase& row : outlineCases()) {
        SCOPED_TRACE(row.name);
        QPainterPath expected;
        expected.addText(row.baseline, row.font, row.text);
        const QPainterPath outline = textOutline(row.baseline, row.font, row.text);
        EXPECT_EQ(outline.elementCount(), expected.elementCount());
        const QRectF box = outline.boundingRect();
        const QRectF expectedBox = expected.boundingRect();
        EXPECT_NEAR(box.left(), expectedBox.left(), slack);
        EXPECT_NEAR(box.top(), expectedBox.top(), slack);
        EXPECT_NEAR(box.right(), expectedBox.right(), slack);
        EXPECT_NEAR(box.bottom(), expectedBox.bottom(), slack);
    }
    EXPECT_TRUE(textOutline(QPointF(3, 9), symbolFont(13), QString()).isEmpty());
}

} // namespace
} // namespace quillo
