// The annotation layer on a bare widget and camera: what setting the annotations again reports, which labels show,
// the accessible stand-ins, the footer, and whole pixels for what animates while the map follows.
#include "app/gui/map/map_annotation_layer.h"
#include "app/gui/map/map_camera_controller.h"
#include "tests/support/stepped_animation_clock.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;

namespace quillo {
namespace {

struct LayerRig {
    LayerRig()
    {
        view.resize(400, 300);
        camera.setRegion({48.8584, 2.2945, 0.05, 0.05});
    }
    QWidget view;
    MapCameraController camera{view};
    MapAnnotationLayer layer{view, camera};
};

MapAnnotation pin(const QString& id, QPointF at, const QWidget& view, const MapCameraController& camera,
                  QString title = {})
{
    MapAnnotation annotation;
    annotation.id = id;
    annotation.coordinate = *coordinateAt(camera.shownCamera(), view.size(), at);
    annotation.size = QSizeF(20, 20);
    annotation.title = std::move(title);
    annotation.labelTop = 12;
    annotation.look = QStringLiteral("dot");
    annotation.paint = [](QPainter& painter, const QRectF& box) { painter.fillRect(box, Qt::red); };
    return annotation;
}

// Places go through coordinates and back, a hair off: an aligned box may gain or lose a pixel on a side.
bool roughly(const QRect& rect, const QRect& expected)
{
    return rect.contains(expected.adjusted(1, 1, -1, -1)) && expected.adjusted(-1, -1, 1, 1).contains(rect);
}

TEST(MapAnnotationLayer, SettingTheAnnotationsAgainReportsOnlyWhatChanged)
{
    LayerRig rig;
    const auto at = [&](const QString& id, QPointF point) { return pin(id, point, rig.view, rig.camera); };
    MapAnnotation a = at(QStringLiteral("a"), {100, 100});
    MapAnnotation b = at(QStringLiteral("b"), {300, 200});
    MapAnnotationChange first = rig.layer.setAnnotations({a, b});
    EXPECT_EQ(first.firstChange, 0);
    EXPECT_TRUE(first.dirty.contains(QPoint(100, 100)));
    EXPECT_TRUE(first.dirty.contains(QPoint(300, 200)));

    // The same again, with a painter of its own: nothing to repaint.
    b.paint = [](QPainter&, const QRectF&) {};
    const MapAnnotationChange same = rig.layer.setAnnotations({a, b});
    EXPECT_EQ(same.firstChange, -1);
    EXPECT_TRUE(same.dirty.isEmpty());
    EXPECT_FALSE(same.labelsChanged);

    // One that moves is repainted where it was and where it is, the other not at all.
    const MapAnnotation moved = at(QStringLiteral("b"), {250, 150});
    const MapAnnotationChange change = rig.layer.setAnnotations({a, moved});
    EXPECT_EQ(change.firstChange, 1);
    EXPECT_TRUE(change.dirty.contains(QPoint(300, 200)));
    EXPECT_TRUE(change.dirty.contains(QPoint(250, 150)));
    EXPECT_FALSE(change.dirty.contains(QPoint(100, 100)));

    // Where the animated ones start.
    MapAnnotation live = moved;
    live.animated = true;
    const MapAnnotationChange animated = rig.layer.setAnnotations({a, live, at(QStringLiteral("c"), {50, 250})});
    EXPECT_EQ(animated.stillBefore, 2);
    EXPECT_EQ(animated.stillAfter, 1);
    EXPECT_EQ(rig.layer.stillAnnotations(), 1);
    // The animated one's box with the margin its painter may cover, and with the antialiased pixel around it.
    EXPECT_TRUE(roughly(rig.layer.animatedArea().boundingRect(), QRect(250 - 22, 150 - 22, 44, 44)));
    EXPECT_TRUE(roughly(rig.layer.repaintRect(QStringLiteral("b")), QRect(250 - 11, 150 - 11, 22, 22)));
    EXPECT_EQ(rig.layer.annotationAt({50, 250}), 2);
    EXPECT_EQ(rig.layer.annotationAt({200, 20}), -1);
}

TEST(MapAnnotationLayer, OfOverlappingLabelsTheHigherRankShowsAndAChangeIsReported)
{
    LayerRig rig;
    MapAnnotation low = pin(QStringLiteral("low"), {200, 150}, rig.view, rig.camera, QStringLiteral("Low"));
    MapAnnotation high = pin(QStringLiteral("high"), {204, 152}, rig.view, rig.camera, QStringLiteral("High"));
    high.labelRank = 1;
    rig.layer.setAnnotations({low, high});
    EXPECT_FALSE(rig.layer.labelShown(QStringLiteral("low")));
    EXPECT_TRUE(rig.layer.labelShown(QStringLiteral("high")));

    // The higher one moves away: the other label shows where it stands, and that is reported.
    high = pin(QStringLiteral("high"), {320, 40}, rig.view, rig.camera, QStringLiteral("High"));
    high.labelRank = 1;
    const MapAnnotationChange change = rig.layer.setAnnotations({low, high});
    EXPECT_TRUE(change.labelsChanged);
    EXPECT_TRUE(rig.layer.labelShown(QStringLiteral("low")));
    EXPECT_TRUE(change.dirty.contains(QPoint(200, 150 + 12 + 4)));
}

TEST(MapAnnotationLayer, EachAnnotationOnTheViewHasANamedStandIn)
{
    LayerRig rig;
    MapAnnotation named = pin(QStringLiteral("a"), {100, 100}, rig.view, rig.camera, QStringLiteral("Cafe"));
    named.accessibleName = QStringLiteral("Start: Cafe");
    const MapAnnotation plain = pin(QStringLiteral("b"), {300, 200}, rig.view, rig.camera, QStringLiteral("Museum"));
    const MapAnnotation away = pin(QStringLiteral("c"), {-200, 100}, rig.view, rig.camera, QStringLiteral("Far"));
    rig.view.show();
    rig.layer.setAnnotations({named, plain, away});
    const QList<QWidget*> elements = rig.layer.elements();
    ASSERT_EQ(elements.size(), 3);
    EXPECT_EQ(elements[0]->accessibleName(), QStringLiteral("Start: Cafe"));
    EXPECT_EQ(elements[0]->accessibleDescription(), QStringLiteral("Cafe"));
    EXPECT_TRUE(roughly(elements[0]->geometry(), QRect(90, 90, 20, 20)));
    EXPECT_EQ(elements[1]->accessibleName(), QStringLiteral("Museum"));
    EXPECT_TRUE(elements[1]->isVisible());
    EXPECT_FALSE(elements[2]->isVisible());
    EXPECT_TRUE(elements[0]->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The stand-ins follow the camera.
    rig.camera.setCamera(panned(rig.camera.camera(), {10, 5}));
    rig.layer.placeElements();
    EXPECT_TRUE(roughly(elements[0]->geometry(), QRect(100, 95, 20, 20)));

    rig.layer.setAnnotations({plain});
    ASSERT_EQ(rig.layer.elements().size(), 1);
    EXPECT_EQ(rig.layer.elements()[0]->accessibleName(), QStringLiteral("Museum"));
    EXPECT_EQ(rig.view.findChildren<QWidget*>(QStringLiteral("mapAnnotation")).size(), 1);
}

// A view resized before it is shown hears of it only when shown; whoever lays out around it in between (the map pane
// placing its controls above the footer) gets the footer of its new size, not of the old one.
TEST(MapAnnotationLayer, TheFooterFollowsTheViewsSizeBeforeTheViewIsShown)
{
    LayerRig rig;
    rig.layer.setAttribution(QStringLiteral("© OpenStreetMap contributors"));
    rig.view.resize(60, 40);
    const int narrow = rig.layer.footerHeight();
    ASSERT_FALSE(rig.view.isVisible());
    rig.view.resize(400, 300);
    EXPECT_LT(rig.layer.footerHeight(), narrow);
    EXPECT_NEAR(rig.layer.attributionRect().right(), 400, 1e-9);
    EXPECT_NEAR(rig.layer.attributionRect().bottom(), 300, 1e-9);
}

TEST(MapAnnotationLayer, TheFooterTakesTheBottomAndTheOfflineNoticeJoinsTheAttribution)
{
    LayerRig rig;
    EXPECT_EQ(rig.layer.footerHeight(), 0);
    rig.layer.setAttribution(QStringLiteral("© OpenStreetMap contributors"));
    const QRectF attribution = rig.layer.attributionRect();
    EXPECT_NEAR(attribution.right(), 400, 1e-9);
    EXPECT_NEAR(attribution.bottom(), 300, 1e-9);
    EXPECT_EQ(rig.layer.footerHeight(), int(std::ceil(attribution.height())));

    rig.layer.setOffline(true);
    EXPECT_TRUE(rig.layer.isOffline());
    EXPECT_GE(rig.layer.footerHeight(), int(std::ceil(attribution.height())));
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        rig.layer.paintFooter(painter, QRectF(0, 0, 400, 300));
    }
    // Both plates are painted, in their translucent white, at the bottom corners.
    EXPECT_GT(qGray(image.pixel(1, 298)), 150);
    EXPECT_GT(qGray(image.pixel(398, 298)), 150);
    EXPECT_EQ(image.pixel(200, 100), qRgb(0, 0, 0));

    // Narrower: the attribution wraps onto more lines rather than being cut.
    rig.view.resize(120, 300);
    rig.layer.relayoutFooter();
    EXPECT_GT(rig.layer.attributionRect().height(), attribution.height());
}

TEST(MapAnnotationLayer, WhileFollowingWhatAnimatesStandsOnWholeDevicePixels)
{
    LayerRig rig;
    MapAnnotation live = pin(QStringLiteral("live"), {200.3, 150.4}, rig.view, rig.camera);
    live.animated = true;
    const MapAnnotation still = pin(QStringLiteral("still"), {100.3, 100.4}, rig.view, rig.camera);
    rig.layer.setAnnotations({still, live});
    EXPECT_NEAR(rig.layer.anchorPoint(live).x(), 200.3, 1e-6);

    GeoRegion region = rig.camera.region();
    region.centerLatitude += region.latitudeDelta / 300 * 0.2;
    testsupport::SteppedAnimationClock clock;
    rig.camera.followTo(region, Curve::linear(0.05));
    ASSERT_TRUE(rig.camera.following());
    clock.advanceBy(50ms);
    ASSERT_FALSE(rig.camera.isAnimating());
    const double ratio = rig.view.devicePixelRatioF();
    const QPointF anchor = rig.layer.anchorPoint(live);
    EXPECT_EQ(anchor * ratio, QPointF(std::round(anchor.x() * ratio), std::round(anchor.y() * ratio)));
    EXPECT_NEAR(rig.layer.anchorPoint(still).x(), 100.3, 1e-6);
}

} // namespace
} // namespace quillo
