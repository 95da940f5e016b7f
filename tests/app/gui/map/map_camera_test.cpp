/*
 * Checks the map camera's geometry and motion helpers, which all work in a unit world square:
 * latitude and longitude map to Mercator world coordinates, a camera (world centre plus zoom) is
 * fitted to a region and the region it shows is read back, and points convert to coordinates and
 * back. Further cases pin span and zoom limits, the nearest copy across the antimeridian, rounding
 * a camera to whole device pixels, when a glide next crosses a half pixel, and how curves and
 * camera interpolation behave. Most cases use one fixed view size and check round trips, pinning
 * exact values only where the code fixes them.
 */
#include "app/gui/kit/motion.h"
#include "app/gui/map/camera_motion.h"
#include "app/gui/map/map_camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillo {
namespace {

// Wider than tall at 3:2, so a square region is limited by the view's height and a wide one by its
// width.
const QSizeF kView(1200, 800);

TEST(MapCamera, WorldCoordinatesRoundTripAndStopAtTheMercatorLimit)
{
    for (double latitude : {-80.0, -33.8688, 0.0, 48.8584, 85.0}) {
        EXPECT_NEAR(latitudeAt(worldY(latitude)), latitude, 1e-9);
    }
    EXPECT_DOUBLE_EQ(worldY(0.0), 0.5);
    // Latitudes beyond the Mercator limit are held at the top edge, world y 0, so 89.9 lands on
    // the same y as the limit itself.
    EXPECT_NEAR(worldY(kMercatorLatitudeLimit), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(worldY(89.9), worldY(kMercatorLatitudeLimit));
    EXPECT_DOUBLE_EQ(worldX(-180.0), 0.0);
    // World x runs from -180 at 0 to 180 at 1, so 0.75 is -180 + 0.75 * 360 = 90.
    EXPECT_DOUBLE_EQ(longitudeAt(0.75), 90.0);
    // 190 wraps by 360 to -170.
    EXPECT_DOUBLE_EQ(normalizedLongitude(190.0), -170.0);
}

TEST(MapCamera, RegionFitsTheLargerSpanAndReportsWhatIsShown)
{
    struct Case {
        GeoRegion region;
        bool latitudeFills; // otherwise the longitude span fills the width
    };
    const Case cases[] = {
        {{48.8584, 2.2945, 0.05, 0.05}, true},  // square region in a wide view: height limits
        {{48.8584, 2.2945, 0.01, 0.20}, false}, // wide region: width limits
        {{-33.86, 151.2, 0.4, 0.1}, true},
    };
    for (const Case& c : cases) {
        // Fits a camera to the region, then reads back the region that camera shows, so both
        // directions are tested together.
        const GeoRegion shown = regionForCamera(cameraForRegion(c.region, kView), kView);
        EXPECT_NEAR(shown.centerLatitude, c.region.centerLatitude, 1e-9);
        EXPECT_NEAR(shown.centerLongitude, c.region.centerLongitude, 1e-9);
        // The shown spans may come out a hair under the asked ones, by a relative 1e-4 for
        // latitude because of the Mercator stretch.
        EXPECT_GE(shown.latitudeDelta, c.region.latitudeDelta * (1 - 1e-4));
        EXPECT_GE(shown.longitudeDelta, c.region.longitudeDelta * (1 - 1e-6));
        if (c.latitudeFills) {
            // Mercator stretches northwards, so the span around the centre differs by a hair from the asked one.
            EXPECT_NEAR(shown.latitudeDelta, c.region.latitudeDelta, c.region.latitudeDelta * 1e-4);
            EXPECT_GT(shown.longitudeDelta, c.region.longitudeDelta);
        } else {
            EXPECT_NEAR(shown.longitudeDelta, c.region.longitudeDelta, 1e-9);
            EXPECT_GT(shown.latitudeDelta, c.region.latitudeDelta);
        }
    }
}

TEST(MapCamera, SpansAreHeldBetweenTheLimits)
{
    EXPECT_DOUBLE_EQ(clampSpan(0.0001), kMinimumSpan);
    EXPECT_DOUBLE_EQ(clampSpan(500.0), kMaximumSpan);
    // A NaN span is held at the maximum, not passed on.
    EXPECT_DOUBLE_EQ(clampSpan(std::nan("")), kMaximumSpan);
    EXPECT_DOUBLE_EQ(clampSpan(0.04), 0.04);
    // A region far below the minimum span is fitted so that its smaller shown side is exactly the
    // minimum.
    const GeoRegion tiny = regionForCamera(cameraForRegion({10, 10, 1e-6, 1e-6}, kView), kView);
    EXPECT_NEAR(std::min(tiny.latitudeDelta, tiny.longitudeDelta), kMinimumSpan, 1e-9);
    const GeoRegion huge = regionForCamera(cameraForRegion({0, 0, 400, 400}, QSizeF(2000, 2000)), QSizeF(2000, 2000));
    EXPECT_NEAR(huge.latitudeDelta, kMaximumSpan, 1e-6); // the taller span on Mercator fills the view
}

TEST(MapCamera, CoordinateAtAPointAndNoneBeyondTheWorld)
{
    // The view's centre, (600, 400), must map back to the region's centre.
    const CameraState camera = cameraForRegion({48.8584, 2.2945, 0.05, 0.05}, kView);
    const auto centre = coordinateAt(camera, kView, QPointF(600, 400));
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->latitude, 48.8584, 1e-9);
    EXPECT_NEAR(centre->longitude, 2.2945, 1e-9);
    for (QPointF point : {QPointF(0, 0), QPointF(1199, 799), QPointF(317.5, 42.25)}) {
        const auto coordinate = coordinateAt(camera, kView, point);
        ASSERT_TRUE(coordinate);
        const QPointF back = pointFor(camera, kView, *coordinate);
        EXPECT_NEAR(back.x(), point.x(), 1e-6);
        EXPECT_NEAR(back.y(), point.y(), 1e-6);
    }
    // Zoomed far out over the north pole: the top of the view lies above the Mercator world.
    CameraState world;
    // Centre x 0.5 at world y 0 is the top middle of the world, so a point 10 pixels above the
    // view's middle lies outside it and has no coordinate, while one 10 pixels below lies inside.
    world.center = QPointF(0.5, 0.0);
    world.zoom = 1.0;
    EXPECT_FALSE(coordinateAt(world, kView, QPointF(600, 10)));
    EXPECT_TRUE(coordinateAt(world, kView, QPointF(600, 410)));
}

TEST(MapCamera, PointsAcrossTheAntimeridianTakeTheNearestCopy)
{
    const CameraState camera = cameraForRegion({0, 179.9, 1, 1}, kView);
    // -179.9 is 0.2 degrees east of the centre across the antimeridian, so it must land right of
    // the view's centre, not on the far copy to the west.
    const QPointF east = pointFor(camera, kView, {0, -179.9});
    EXPECT_GT(east.x(), 600);
    EXPECT_LT(east.x(), 1200);
}

TEST(MapCamera, ZoomAboutAPointKeepsItsCoordinate)
{
    const CameraState camera = cameraForRegion({48.8584, 2.2945, 0.05, 0.05}, kView);
    const QPointF anchor(250, 620);
    const GeoPoint before = *coordinateAt(camera, kView, anchor);
    for (double levels : {1.0, -0.5, 2.25}) {
        const GeoPoint after = *coordinateAt(zoomedAbout(camera, kView, anchor, levels), kView, anchor);
        EXPECT_NEAR(after.latitude, before.latitude, 1e-9);
        EXPECT_NEAR(after.longitude, before.longitude, 1e-9);
    }
    // Fifty levels in are held at the maximum zoom.
    EXPECT_DOUBLE_EQ(zoomedAbout(camera, kView, anchor, 50).zoom, kMaximumZoom);
}

// A followed picture moves by whole device pixels: the camera it shows is the nearest such step from where it was.
TEST(MapCamera, PixelStepsFromTheShownCamera)
{
    const CameraState shown = cameraForRegion({48.8584, 2.2945, 0.05, 0.05}, kView);
    // Dividing a logical pixel offset by this scale gives the same offset in world units, which is
    // how each case below moves the camera.
    const double scale = worldScale(shown.zoom);
    struct Case {
        QPointF offset; // logical pixels from the shown camera to the camera
        double ratio;
        QPointF step; // device pixels from the shown camera to the result
    };
    // Each offset is multiplied by the ratio and rounded to the nearest device pixel: 0.6 at ratio
    // 1 gives 1, 0.3 at ratio 2 is 0.6 and gives 1, and -0.7 at 1.5 is -1.05 and gives -1.
    const Case cases[] = {{{0.3, -0.4}, 1, {0, 0}},   {{0.6, 0}, 1, {1, 0}},    {{2.49, -3.51}, 1, {2, -4}},
                          {{0.3, -0.4}, 2, {1, -1}},  {{0.2, 0.24}, 2, {0, 0}}, {{1.1, 1.1}, 1.5, {2, 2}},
                          {{-0.7, 0.1}, 1.5, {-1, 0}}};
    for (const Case& c : cases) {
        CameraState camera = shown;
        camera.center += c.offset / scale;
        const CameraState result = pixelStepFrom(shown, camera, c.ratio);
        EXPECT_EQ(result.zoom, shown.zoom);
        // Converts the result's centre shift back into device pixels to compare with the expected
        // step.
        const QPointF step = (result.center - shown.center) * scale * c.ratio;
        EXPECT_NEAR(step.x(), c.step.x(), 1e-6) << c.offset.x() << "," << c.offset.y() << " at " << c.ratio;
        EXPECT_NEAR(step.y(), c.step.y(), 1e-6) << c.offset.x() << "," << c.offset.y() << " at " << c.ratio;
    }
    EXPECT_EQ(pixelStepFrom(shown, shown, 2), shown);
}

// A follow's glide wakes only when the camera it shows moves to another whole pixel: 3.3 pixels east in 0.32 s at an
// even pace cross the half pixels at 0.5, 1.5 and 2.5 of them.
TEST(CameraMotion, AGlidesNextPixelStep)
{
    const CameraState from = cameraForRegion({48.8584, 2.2945, 0.05, 0.05}, kView);
    const double scale = worldScale(from.zoom);
    CameraState to = from;
    to.center += QPointF(3.3, 0) / scale;
    const Curve glide = Curve::linear(0.32);
    CameraState shown = from;
    double after = 0;
    for (const double crossing : {0.5, 1.5, 2.5}) {
        const std::optional<double> step = nextPixelStep(from, to, glide, shown, 1.0, after);
        ASSERT_TRUE(step) << crossing;
        // At an even pace the half pixel 0.5 is crossed after 0.32 * 0.5 / 3.3, about 0.048
        // seconds.
        EXPECT_NEAR(*step, 0.32 * crossing / 3.3, 0.0011) << crossing;
        // Moves the shown camera to the pixel reached at that time, so the next call looks for the
        // following half pixel.
        shown = pixelStepFrom(shown, interpolatedCamera(from, to, glide.valueAt(*step / 0.32)), 1.0);
        after = *step;
    }
    // Once the shown camera stands at 3 pixels, a glide ending at 3.3 never reaches 3.5, so there
    // is no further step.
    EXPECT_EQ(nextPixelStep(from, to, glide, shown, 1.0, after), std::nullopt);
    // A glide that stays on its pixel has none.
    CameraState near = from;
    near.center += QPointF(0.3, -0.2) / scale;
    // An offset of 0.3 and -0.2 pixels never crosses a half pixel, so there is no step.
    EXPECT_EQ(nextPixelStep(from, near, glide, from, 1.0, 0), std::nullopt);
}

TEST(CameraMotion, CurvesStartAndEndInPlace)
{
    for (const Curve& curve : {Curve::linear(1), Curve::easeInOut(1), Curve::easeOut(1)}) {
        EXPECT_NEAR(curve.valueAt(0.0), 0.0, 1e-9);
        EXPECT_NEAR(curve.valueAt(1.0), 1.0, 1e-9);
        double previous = 0.0;
        // Each curve is sampled at 20 points and must never fall.
        for (int i = 1; i <= 20; ++i) {
            const double value = curve.valueAt(i / 20.0);
            EXPECT_GE(value, previous);
            previous = value;
        }
    }
    EXPECT_NEAR(Curve::easeInOut(1).valueAt(0.5), 0.5, 1e-6);
    // easeInOut starts slowly and easeOut starts quickly, so at 0.2 one lies below the straight
    // line and the other above it.
    EXPECT_LT(Curve::easeInOut(1).valueAt(0.2), 0.2);
    EXPECT_GT(Curve::easeOut(1).valueAt(0.2), 0.2);
}

TEST(CameraMotion, SpanChangesEvenlyInLogAndCentreTakesTheShorterWay)
{
    const CameraState from = cameraForRegion({0, 170, 1, 1}, kView);
    // From 170 to -170 the shorter way is 20 degrees across the antimeridian, so the halfway
    // centre lies at plus or minus 180.
    const CameraState to = cameraForRegion({0, -170, 4, 4}, kView);
    const CameraState middle = interpolatedCamera(from, to, 0.5);
    const GeoRegion shown = regionForCamera(middle, kView);
    // Spans of 1 and 4 interpolated in log space meet at 2 halfway.
    EXPECT_NEAR(shown.latitudeDelta, 2.0, 1e-3); // the geometric mean of 1 and 4
    EXPECT_NEAR(std::abs(shown.centerLongitude), 180.0, 1e-6);
    // At t = 1 the result is the target after clamping.
    EXPECT_EQ(interpolatedCamera(from, to, 1.0), clampedCamera(to));
}

} // namespace
} // namespace quillo
