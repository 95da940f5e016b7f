// The tile painter on a bare widget whose tiles are put in its cache by hand: what it draws, stand-ins while tiles
// load, and the cached picture and pulse frames that spare a repaint the drawing.
#include "app/gui/map/map_annotation_layer.h"
#include "app/gui/map/map_camera_controller.h"
#include "app/gui/map/map_tile_painter.h"
#include "app/gui/map/tile_grid.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace quillo {
namespace {

const QString kTemplate = QStringLiteral("https://tiles.invalid/{z}/{x}/{y}.png");

QColor levelColour(int level)
{
    return QColor::fromHsv((level * 40) % 360, 200, 220);
}

// A widget that is never shown, so nothing is fetched: its tiles come from the cache alone.
struct PainterRig {
    PainterRig()
    {
        view.resize(512, 512);
        camera.setCamera(CameraState{{0.5, 0.5}, 3.0});
    }
    QWidget view;
    MapCameraController camera{view};
    MapAnnotationLayer layer{view, camera};
    MapTilePainter painter{view, camera, layer, TileTemplates{kTemplate, {}, {}}, MapViewOptions{}};

    // Puts every tile of a level under the view into the cache, in that level's colour.
    void loadLevel(int level)
    {
        CameraState at = camera.camera();
        const double scale = std::exp2(level - at.zoom);
        at.zoom = level;
        for (const PlacedTile& placed : visibleTiles(at, QSizeF(view.size()) * scale, 19).tiles) {
            QPixmap tile(256, 256);
            tile.fill(levelColour(level));
            painter.tileCache().insert(tileUrl(kTemplate, placed.tile, false).toString(), tile);
        }
    }

    // Paints the area, onto an image the view stands on at `offset` (in device pixels).
    QImage paint(const QRegion& area = QRect(0, 0, 512, 512), QPointF offset = QPointF())
    {
        image.fill(Qt::black);
        QPainter on(&image);
        on.translate(offset);
        const QPaintEvent event(area);
        painter.paint(on, event);
        return image;
    }
    QImage image{512, 512, QImage::Format_RGB32};
};

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

TEST(MapTilePainter, AtRestItPaintsStraightOnceThenDrawsOnePictureAndRepaintsCopyIt)
{
    PainterRig rig;
    EXPECT_FALSE(rig.painter.isComplete());
    rig.loadLevel(3);
    EXPECT_TRUE(rig.painter.isComplete());
    rig.paint(); // the camera just moved: a frame in motion, no picture
    EXPECT_EQ(rig.painter.framePictureDraws(), 0);
    // The first paint at rest goes straight onto the device and keeps nothing; the next paint of the same map
    // draws the picture, the ones after copy it.
    const QImage first = rig.paint();
    EXPECT_EQ(rig.painter.straightPaints(), 1);
    EXPECT_EQ(rig.painter.framePictureDraws(), 0);
    EXPECT_EQ(rig.painter.pictureBytes(), 0);
    EXPECT_TRUE(near(first.pixelColor(60, 60), levelColour(3)));
    EXPECT_TRUE(near(first.pixelColor(450, 300), levelColour(3)));
    EXPECT_EQ(rig.paint(), first);
    EXPECT_EQ(rig.painter.framePictureDraws(), 1);
    EXPECT_EQ(rig.painter.pictureBytes(), 512 * 512 * 4);
    EXPECT_EQ(rig.paint(), first);
    EXPECT_EQ(rig.painter.framePictureDraws(), 1);
    EXPECT_EQ(rig.painter.straightPaints(), 1);

    // What goes into the picture paints the map afresh: the route, the background, a label style. The picture kept
    // is let go.
    rig.painter.setPolyline(MapPolyline{{GeoPoint{0, -60}, GeoPoint{0, 60}}, QColor(20, 90, 200), 6});
    const QImage routed = rig.paint();
    EXPECT_EQ(rig.painter.straightPaints(), 2);
    EXPECT_EQ(rig.painter.pictureBytes(), 0);
    EXPECT_EQ(routed.pixelColor(100, 256), QColor(20, 90, 200)); // along the equator
    EXPECT_TRUE(near(routed.pixelColor(100, 200), levelColour(3)));
    EXPECT_EQ(rig.paint(), routed);
    EXPECT_EQ(rig.painter.framePictureDraws(), 2);
    rig.painter.setPolyline(MapPolyline{{GeoPoint{0, -60}, GeoPoint{0, 60}}, QColor(20, 90, 200), 6}); // the same line
    rig.paint();
    EXPECT_EQ(rig.painter.framePictureDraws(), 2);

    // Let go (the view hidden), the map is painted straight again.
    rig.painter.releasePictures();
    EXPECT_EQ(rig.painter.pictureBytes(), 0);
    EXPECT_EQ(rig.paint(), routed);
    EXPECT_EQ(rig.painter.straightPaints(), 3);
    EXPECT_EQ(rig.painter.framePictureDraws(), 2);
}

// A map with something animated in it is repainted from the picture at once, and so is a view on fractional device
// pixels, where the picture's pixels (on whole ones) would not match a paint straight onto the device, and a paint
// within several rectangles, where scaled images come out rounded otherwise.
TEST(MapTilePainter, OnlyAStillMapOnWholeDevicePixelsIsPaintedStraight)
{
    struct Case {
        const char* name;
        QRegion area;
        QPointF offset;
        bool animated;
        bool straight;
    };
    const QRect whole(0, 0, 512, 512);
    for (const Case& row :
         {Case{"the whole view", whole, QPointF(), false, true},
          Case{"the whole view, a whole pixel off", whole, QPointF(3, -2), false, true},
          Case{"a part of the view", QRect(10, 10, 100, 80), QPointF(), false, true},
          Case{"several rectangles", QRegion(10, 10, 100, 80) + QRect(200, 200, 50, 50), QPointF(), false, false},
          Case{"on fractional device pixels", whole, QPointF(0.5, 0), false, false},
          Case{"an animated annotation", whole, QPointF(), true, false}}) {
        SCOPED_TRACE(row.name);
        PainterRig rig;
        rig.loadLevel(3);
        MapAnnotation dot;
        dot.id = QStringLiteral("dot");
        dot.coordinate = {0, 0};
        dot.size = QSizeF(20, 20);
        dot.animated = row.animated;
        dot.paint = [](QPainter& painter, const QRectF& box) { painter.fillRect(box, Qt::red); };
        rig.painter.annotationsChanged(rig.layer.setAnnotations({dot}));
        rig.paint(); // in motion
        rig.paint(row.area, row.offset);
        EXPECT_EQ(rig.painter.straightPaints(), row.straight ? 1 : 0);
        EXPECT_EQ(rig.painter.framePictureDraws(), row.straight ? 0 : 1);
    }
}

TEST(MapTilePainter, LoadedTilesOfOtherLevelsStandInWhileTheRightOnesLoad)
{
    struct Case {
        const char* name;
        int loaded;
    };
    for (const Case row : {Case{"parent", 2}, Case{"grandparent", 1}, Case{"children", 4}}) {
        SCOPED_TRACE(row.name);
        PainterRig rig;
        rig.loadLevel(row.loaded);
        EXPECT_FALSE(rig.painter.isComplete());
        rig.paint();
        const QImage image = rig.paint();
        for (const QPoint probe : {QPoint(40, 40), QPoint(300, 280), QPoint(470, 470)}) {
            EXPECT_TRUE(near(image.pixelColor(probe), levelColour(row.loaded))) << probe.x() << "," << probe.y();
        }
    }
    // Nothing loaded: the background.
    PainterRig bare;
    bare.painter.setBackgroundColor(QColor(1, 2, 3));
    EXPECT_EQ(bare.paint().pixelColor(100, 100), QColor(1, 2, 3));
}

TEST(MapTilePainter, AnAnimatedAnnotationsFramesAreKeptByPhase)
{
    PainterRig rig;
    rig.loadLevel(3);
    qreal phase = 0;
    MapAnnotation pulse;
    pulse.id = QStringLiteral("pulse");
    pulse.coordinate = {0, 0};
    pulse.size = QSizeF(30, 30);
    pulse.animated = true;
    pulse.phase = [&] { return phase; };
    pulse.paint = [&](QPainter& painter, const QRectF& box) { painter.fillRect(box, QColor::fromHsvF(phase, 1, 1)); };
    rig.painter.annotationsChanged(rig.layer.setAnnotations({pulse}));
    rig.paint();
    rig.paint();
    const QRect area = rig.layer.repaintRect(pulse.id);
    ASSERT_FALSE(area.isEmpty());
    const int draws = rig.painter.pulseFrameDraws();
    QList<QImage> frames;
    for (const qreal at : {0.0, 0.25, 0.5, 0.0, 0.25}) {
        phase = at;
        frames.append(rig.paint(area).copy(area));
    }
    // Three phases drawn once each; the two that came round again were copies of the same pixels.
    EXPECT_EQ(rig.painter.pulseFrameDraws(), draws + 3);
    EXPECT_EQ(frames[3], frames[0]);
    EXPECT_EQ(frames[4], frames[1]);
    EXPECT_NE(frames[1], frames[0]);
    EXPECT_EQ(frames[1].pixel(frames[1].rect().center()), QColor::fromHsvF(0.25, 1, 1).rgb());

    // A change of the annotations forgets them.
    pulse.look = QStringLiteral("other");
    rig.painter.annotationsChanged(rig.layer.setAnnotations({pulse}));
    phase = 0;
    rig.paint(area);
    EXPECT_EQ(rig.painter.pulseFrameDraws(), draws + 4);
}

} // namespace
} // namespace quillo
