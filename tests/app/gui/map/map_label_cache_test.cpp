// Labels under the map's markers: drawn from a halo kept as an image, they have exactly the pixels of a label
// stroked in full; halos are kept per text, look and pixel ratio, and stand in for one another while the map moves.
#include "app/gui/kit/style/strokes.h"
#include "app/gui/kit/style/type_scale.h"
#include "app/gui/kit/text_outline.h"
#include "app/gui/map/map_label_cache.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace quillo {
namespace {

MapLabelStyle lightLabels()
{
    MapLabelStyle style;
    style.font = brandFont(style::TypeScale::mapLabel);
    style.ink = QColor(29, 29, 31);
    style.halo = QColor(246, 246, 244, 235);
    return style;
}

MapLabelStyle darkLabels()
{
    MapLabelStyle style = lightLabels();
    style.ink = QColor(245, 245, 247);
    style.halo = QColor(22, 22, 24, 235);
    return style;
}

// Something under the label that is not one flat colour, as tiles are not.
QImage backdrop(double ratio)
{
    QImage image(QSize(320, 120) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(232, 228, 220));
    QPainter painter(&image);
    for (int i = 0; i < 24; ++i) {
        painter.fillRect(QRectF(i * 13.5, (i % 5) * 21.0, 17, 29), QColor::fromHsv((i * 37) % 360, 90, 210));
    }
    return image;
}

// The label as the map drew it before labels were cached: the halo stroked around the glyph outlines, then the
// text over it.
void strokeInFull(QPainter& painter, const QString& title, const MapLabelStyle& style, QPointF topLeft)
{
    const QString text = annotationLabelText(title, style);
    const QPointF baseline(topLeft.x() + 1, topLeft.y() + QFontMetricsF(style.font).ascent());
    painter.strokePath(textOutline(baseline, style.font, text),
                       QPen(style.halo, style::Stroke::mapLabelHalo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setFont(style.font);
    painter.setPen(style.ink);
    painter.drawText(baseline, text);
}

int pixelsApart(const QImage& a, const QImage& b)
{
    int apart = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            apart += left[x] != right[x] ? 1 : 0;
        }
    }
    return apart;
}

TEST(MapLabelCache, ACachedLabelHasThePixelsOfOneStrokedInFull)
{
    const struct {
        const char* title;
        MapLabelStyle style;
    } looks[] = {
        {"Selected location", lightLabels()},
        {"Tour Eiffel, Champ de Mars", darkLabels()},
        {"A title far too long to fit under a marker, so that it is elided", lightLabels()},
        {"Île-de-France, Ågesta, Ça, jfj", darkLabels()},
    };
    // Whole, half and odd fractions of a logical pixel, at both ratios, and painters moved by whole pixels (a
    // widget inside a window) or not at all.
    const QPointF places[] = {{20, 30}, {20.5, 30.5}, {37.123, 61.377}, {141.71, 12.04}, {3.999, 80.001}};
    // Qt's glyph outlines move by a 64th of a pixel once the face has drawn text (and so would a label stroked
    // afresh on every frame): the comparison starts with text drawn, as a map's first frame has drawn its labels.
    for (const double ratio : {1.0, 2.0}) {
        for (const auto& look : looks) {
            QImage warm = backdrop(ratio);
            QPainter painter(&warm);
            for (const QPointF place : places) {
                strokeInFull(painter, QString::fromUtf8(look.title), look.style, place);
            }
        }
    }
    for (const double ratio : {1.0, 2.0}) {
        for (const QPoint shift : {QPoint(0, 0), QPoint(7, 3)}) {
            for (const auto& look : looks) {
                MapLabelCache cache;
                for (const QPointF place : places) {
                    SCOPED_TRACE(testing::Message() << "ratio " << ratio << " shift " << shift.x() << " " << look.title
                                                    << " at " << place.x() << "," << place.y());
                    QImage expected = backdrop(ratio);
                    QImage cached = expected.copy();
                    {
                        QPainter painter(&expected);
                        painter.setRenderHint(QPainter::Antialiasing);
                        painter.translate(shift);
                        strokeInFull(painter, QString::fromUtf8(look.title), look.style, place);
                    }
                    for (int frame = 0; frame < 2; ++frame) { // drawn, then copied
                        QImage again = cached.copy();
                        QPainter painter(&again);
                        painter.setRenderHint(QPainter::Antialiasing);
                        painter.translate(shift);
                        cache.paint(painter, QString::fromUtf8(look.title), look.style, place, true);
                        painter.end();
                        EXPECT_EQ(pixelsApart(expected, again), 0) << "frame " << frame;
                    }
                }
            }
        }
    }
}

TEST(MapLabelCache, HalosAreKeptPerTextLookRatioAndPlaceWithinAPixel)
{
    MapLabelCache cache;
    const auto paint = [&cache](const QString& title, const MapLabelStyle& style, double ratio, QPointF place,
                                bool exact = true) {
        QImage image(QSize(320, 120) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        cache.paint(painter, title, style, place, exact);
        return cache.haloDraws();
    };
    const QString tower = QStringLiteral("Tower");
    const QPointF place(20.25, 30.5);
    const struct {
        const char* why;
        QString title;
        MapLabelStyle style;
        double ratio;
        QPointF place;
        bool exact;
        int draws;
    } rows[] = {
        {"first label", tower, lightLabels(), 1, place, true, 1},
        {"the same again", tower, lightLabels(), 1, place, true, 1},
        {"whole pixels away", tower, lightLabels(), 1, place + QPointF(40, 11), true, 1},
        {"another text", QStringLiteral("Bridge"), lightLabels(), 1, place, true, 2},
        {"another look", tower, darkLabels(), 1, place, true, 3},
        {"another ratio", tower, lightLabels(), 2, place, true, 4},
        {"another place within a pixel", tower, lightLabels(), 1, place + QPointF(0.5, 0), true, 5},
        {"in motion anywhere", tower, lightLabels(), 1, place + QPointF(3.3, 1.7), false, 5},
        {"in motion, a look not drawn yet", QStringLiteral("Quay"), lightLabels(), 2, place, false, 6},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(paint(row.title, row.style, row.ratio, row.place, row.exact), row.draws) << row.why;
    }
    EXPECT_EQ(cache.haloImages(), 6);
}

TEST(MapLabelCache, StaysWithinItsBudgetAndShowsNothingForAnEmptyTitle)
{
    MapLabelCache cache(64 * 1024);
    QImage image(QSize(320, 120) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < 200; ++i) {
        cache.paint(painter, QStringLiteral("Stop %1").arg(i), lightLabels(), QPointF(10, 10), true);
    }
    EXPECT_LE(cache.bytes(), 64 * 1024);
    EXPECT_GE(cache.haloImages(), 1);

    const QImage before = image.copy();
    const int draws = cache.haloDraws();
    cache.paint(painter, QString(), lightLabels(), QPointF(10, 40), true);
    cache.paint(painter, QStringLiteral("  \n "), lightLabels(), QPointF(10, 40), true);
    painter.end();
    EXPECT_EQ(cache.haloDraws(), draws);
    EXPECT_EQ(pixelsApart(before, image), 0);
    EXPECT_TRUE(cache.line(QString(), lightLabels()).text.isEmpty());
}

} // namespace
} // namespace quillo
