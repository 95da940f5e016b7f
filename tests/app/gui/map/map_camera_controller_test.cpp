// The map's camera on a bare widget: what each input does to it, what it reports, and the follow mode that shows a
// camera on whole device pixels only.
#include "app/gui/kit/motion_clock.h"
#include "app/gui/map/camera_motion.h"
#include "app/gui/map/map_camera_controller.h"
#include "tests/support/event_drain.h"
#include "tests/support/stepped_animation_clock.h"
#include "ui_test_support.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;

namespace quillo {
namespace {

const GeoRegion kParis{48.8584, 2.2945, 0.05, 0.05};

struct Rig {
    Rig()
    {
        view.resize(400, 300);
        camera.setRegion(kParis);
        for (QSignalSpy* spy : {&changed, &moved, &ended, &clicks}) {
            spy->clear();
        }
    }
    QWidget view;
    MapCameraController camera{view};
    QSignalSpy changed{&camera, &MapCameraController::cameraChanged};
    QSignalSpy moved{&camera, &MapCameraController::shownCameraMoved};
    QSignalSpy ended{&camera, &MapCameraController::movementEnded};
    QSignalSpy clicks{&camera, &MapCameraController::clicked};
};

void mouse(MapCameraController& camera, QEvent::Type type, QPointF point, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, point, Qt::LeftButton, buttons, Qt::NoModifier);
    if (type == QEvent::MouseButtonPress) {
        EXPECT_TRUE(camera.mousePress(&event));
    } else if (type == QEvent::MouseMove) {
        camera.mouseMove(&event);
    } else {
        camera.mouseRelease(&event);
    }
}

// Where a follow's glide from `from` to a region ends: a zoom a hair's breadth off is kept as it is.
CameraState glideTarget(const GeoRegion& region, const CameraState& from)
{
    CameraState target = clampedCamera(cameraForRegion(region, QSizeF(400, 300)));
    EXPECT_NEAR(target.zoom, from.zoom, 1e-4);
    target.zoom = from.zoom;
    return target;
}

TEST(MapCameraController, ARegionSetBeforeTheViewHasASizeIsFittedOnItsFirstResize)
{
    QWidget view;
    view.resize(0, 0);
    MapCameraController camera(view);
    QSignalSpy changed(&camera, &MapCameraController::cameraChanged);
    camera.setRegion({10, 20, 1, 500});
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(camera.region().longitudeDelta, kMaximumSpan); // held to the span a region may ask for
    view.resize(400, 300);
    camera.resized();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(camera.camera(), cameraForRegion({10, 20, 1, 500}, QSizeF(400, 300)));
}

TEST(MapCameraController, APressWithoutDraggingIsAClickAndADragPansUnderThePointer)
{
    Rig rig;
    mouse(rig.camera, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    mouse(rig.camera, QEvent::MouseMove, {101, 100}, Qt::LeftButton);
    mouse(rig.camera, QEvent::MouseButtonRelease, {101, 100}, Qt::NoButton);
    ASSERT_EQ(rig.clicks.size(), 1);
    EXPECT_EQ(rig.clicks[0][0].toPointF(), QPointF(101, 100));
    EXPECT_EQ(rig.changed.size(), 0);

    const CameraState before = rig.camera.camera();
    mouse(rig.camera, QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton);
    mouse(rig.camera, QEvent::MouseMove, {220, 210}, Qt::LeftButton);
    EXPECT_TRUE(rig.camera.inMotion());
    mouse(rig.camera, QEvent::MouseMove, {260, 240}, Qt::LeftButton);
    mouse(rig.camera, QEvent::MouseButtonRelease, {260, 240}, Qt::NoButton);
    EXPECT_FALSE(rig.camera.inMotion());
    EXPECT_EQ(rig.clicks.size(), 1);
    ASSERT_EQ(rig.ended.size(), 1);
    EXPECT_EQ(rig.ended[0][0].value<GeoRegion>(), rig.camera.region());
    // Each step of the drag moved the camera and the map drawn for it.
    EXPECT_EQ(rig.changed.size(), 2);
    EXPECT_EQ(rig.moved.size(), 2);
    const CameraState expected = panned(panned(before, {20, 10}), {40, 30});
    EXPECT_NEAR(rig.camera.camera().center.x(), expected.center.x(), 1e-12);
    EXPECT_NEAR(rig.camera.camera().center.y(), expected.center.y(), 1e-12);

    // Another button is the widget's.
    QMouseEvent right(QEvent::MouseButtonPress, {5, 5}, {5, 5}, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    EXPECT_FALSE(rig.camera.mousePress(&right));
}

TEST(MapCameraController, ArrowAndZoomKeysMoveTheCameraAndReportItsEnd)
{
    const uitest::AnimationsOff off; // each move lands at once
    struct Case {
        Qt::Key key;
        QPointF pan;
        double levels;
    };
    const Case cases[] = {
        {Qt::Key_Left, {120, 0}, 0},  {Qt::Key_Right, {-120, 0}, 0}, {Qt::Key_Up, {0, 120}, 0},
        {Qt::Key_Down, {0, -120}, 0}, {Qt::Key_Plus, {}, 1},         {Qt::Key_Equal, {}, 1},
        {Qt::Key_Minus, {}, -1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.key);
        Rig rig;
        const CameraState before = rig.camera.camera();
        QKeyEvent key(QEvent::KeyPress, row.key, Qt::NoModifier);
        EXPECT_TRUE(rig.camera.keyPress(&key));
        CameraState expected = panned(before, row.pan);
        expected.zoom += row.levels;
        EXPECT_EQ(rig.camera.camera(), clampedCamera(expected));
        EXPECT_EQ(rig.ended.size(), 1);
    }
    Rig rig;
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(rig.camera.keyPress(&other));
    EXPECT_EQ(rig.changed.size(), 0);
}

TEST(MapCameraController, AWheelZoomsAboutThePointerATouchpadPansAndEitherSettlesOnce)
{
    const QPointF pointer(120, 250);
    struct Case {
        const char* name;
        QPoint pixels;
        QPoint angle;
        Qt::ScrollPhase phase;
        Qt::KeyboardModifiers modifiers;
        QPointF pan;
        double levels;
    };
    const Case cases[] = {
        {"notch", {}, {0, 120}, Qt::NoScrollPhase, Qt::NoModifier, {}, 0.5},
        {"notch back", {}, {0, -240}, Qt::NoScrollPhase, Qt::NoModifier, {}, -1.0},
        {"touchpad", {7, -3}, {7, -3}, Qt::ScrollUpdate, Qt::NoModifier, {7, -3}, 0},
        {"touchpad pinch", {0, 60}, {0, 60}, Qt::ScrollUpdate, Qt::ControlModifier, {}, 0.25},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Rig rig;
        const CameraState before = rig.camera.camera();
        QWheelEvent wheel(pointer, pointer, row.pixels, row.angle, Qt::NoButton, row.modifiers, row.phase, false);
        rig.camera.wheel(&wheel);
        const CameraState expected = row.levels != 0 ? zoomedAbout(before, QSizeF(400, 300), pointer, row.levels)
                                                     : clampedCamera(panned(before, row.pan));
        EXPECT_EQ(rig.camera.camera(), expected);
        EXPECT_TRUE(rig.camera.inMotion());
        EXPECT_EQ(rig.ended.size(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.ended.isEmpty(); }, 30000));
        EXPECT_FALSE(rig.camera.inMotion());
        ASSERT_TRUE(testsupport::drainPast(250ms));
        EXPECT_EQ(rig.ended.size(), 1);
    }
}

TEST(MapCameraController, AnAnimatedMoveStepsOnTheAnimationClockAndAPressEndsIt)
{
    Rig rig;
    testsupport::SteppedAnimationClock clock;
    const CameraState start = rig.camera.camera();
    CameraState target = start;
    target.zoom += 2;
    rig.camera.animateToCamera(target, Curve::linear(0.2));
    EXPECT_TRUE(rig.camera.isAnimating());
    clock.advanceBy(100ms);
    EXPECT_NEAR(rig.camera.camera().zoom, start.zoom + 1, 1e-6);
    EXPECT_EQ(rig.ended.size(), 0);
    clock.advanceBy(150ms);
    EXPECT_FALSE(rig.camera.isAnimating());
    EXPECT_EQ(rig.camera.camera(), target);
    EXPECT_EQ(rig.ended.size(), 1);

    rig.camera.animateToCamera(start, Curve::linear(1));
    clock.advanceBy(100ms);
    const CameraState stoppedAt = rig.camera.camera();
    mouse(rig.camera, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    EXPECT_FALSE(rig.camera.isAnimating());
    EXPECT_EQ(rig.camera.camera(), stoppedAt);
    EXPECT_EQ(rig.ended.size(), 2);
}

TEST(MapCameraController, FollowingShowsTheCameraOnWholeDevicePixelsUntilAnotherMove)
{
    Rig rig;
    testsupport::SteppedAnimationClock clock;
    QList<QString> order;
    QObject::connect(&rig.camera, &MapCameraController::followingStarts, [&] {
        EXPECT_FALSE(rig.camera.following());
        order.append(QStringLiteral("starts"));
    });
    QObject::connect(&rig.camera, &MapCameraController::followingStarted, [&] {
        EXPECT_TRUE(rig.camera.following());
        EXPECT_EQ(rig.camera.shownCamera(), rig.camera.camera());
        order.append(QStringLiteral("started"));
    });
    const GeoRegion start = rig.camera.region();
    GeoRegion region = start;
    const double degreesPerPixel = region.latitudeDelta / 300;
    const double ratio = rig.view.devicePixelRatioF();
    for (const double pixels : {0.2, 3.1}) {
        region.centerLatitude += pixels * degreesPerPixel;
        rig.camera.followTo(region, Curve::linear(0.1));
        clock.advanceBy(99ms);
        EXPECT_TRUE(rig.camera.isAnimating());
        clock.advanceBy(2ms); // a wait rounded to whole milliseconds may end it a millisecond late
        EXPECT_FALSE(rig.camera.isAnimating());
        // The glide rests on the camera shown, a whole number of device pixels from where the following began and
        // the nearest such camera to the one asked for.
        EXPECT_EQ(rig.camera.camera(), rig.camera.shownCamera());
        EXPECT_EQ(rig.camera.shownCamera(),
                  pixelStepFrom(rig.camera.shownCamera(), glideTarget(region, rig.camera.camera()), ratio));
        EXPECT_NEAR(rig.camera.region().centerLatitude, region.centerLatitude, 0.5 * degreesPerPixel / ratio + 1e-9);
    }
    EXPECT_EQ(order, (QList<QString>{QStringLiteral("starts"), QStringLiteral("started")}));
    // 3.3 pixels show as 3, and the camera stands there.
    EXPECT_NEAR(rig.camera.region().centerLatitude, start.centerLatitude + 3 * degreesPerPixel / ratio,
                0.01 * degreesPerPixel);
    EXPECT_FALSE(rig.camera.inMotion()); // a followed map is drawn at rest

    // With animations off the move lands at once, and the map shows the camera itself again.
    region.centerLatitude += 2 * degreesPerPixel;
    const uitest::AnimationsOff off;
    rig.camera.followTo(region, Curve::linear(0.1));
    EXPECT_NEAR(rig.camera.region().centerLatitude, region.centerLatitude, 1e-9);
    EXPECT_FALSE(rig.camera.following());
    EXPECT_EQ(rig.camera.shownCamera(), rig.camera.camera());
}

// A follow's glide on the stepped clock, frame by frame: the camera moves only when the map shown reaches the next
// whole device pixel, each time as soon as the glide gets there, and at the glide's end, where it rests on the pixel
// shown; a press stops it on the pixel it shows.
TEST(MapCameraController, AFollowGlideMovesTheMapShownAPixelAtATimeOnTheMotionClock)
{
    Rig rig;
    testsupport::SteppedAnimationClock clock;
    const double ratio = rig.view.devicePixelRatioF();
    const CameraState start = rig.camera.camera();
    GeoRegion region = rig.camera.region();
    region.centerLatitude += 3.1 * region.latitudeDelta / 300 / ratio; // 3.1 device pixels north
    const Curve curve = Curve::linear(0.1);
    struct Frame {
        double seconds;
        CameraState camera;
        CameraState shown;
    };
    QList<Frame> frames;
    const std::chrono::nanoseconds began = MotionClock::instance().now();
    const auto since = [&] { return std::chrono::duration<double>(MotionClock::instance().now() - began).count(); };
    QObject::connect(&rig.camera, &MapCameraController::shownCameraMoved, [&] {
        frames.append({since(), rig.camera.camera(), rig.camera.shownCamera()});
    });
    rig.camera.followTo(region, curve);
    ASSERT_TRUE(rig.camera.following());
    const CameraState target = glideTarget(region, start);
    for (int step = 1; step < 10; ++step) {
        SCOPED_TRACE(step);
        clock.advanceBy(10ms);
        ASSERT_TRUE(rig.camera.isAnimating());
        // Between the map's moves the camera stands where the last one put it.
        EXPECT_EQ(rig.camera.camera(), frames.isEmpty() ? start : frames.back().camera);
        EXPECT_EQ(rig.changed.size(), rig.moved.size());
    }
    clock.advanceBy(11ms);
    EXPECT_FALSE(rig.camera.isAnimating());
    EXPECT_EQ(rig.ended.size(), 1);
    // The end moved the camera but not the map shown: 3.1 pixels show as 3, and the camera rests there.
    EXPECT_EQ(rig.changed.size(), 4);
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(rig.camera.camera(), frames.back().shown);
    EXPECT_EQ(rig.camera.camera(), pixelStepFrom(frames.back().shown, target, ratio));
    CameraState shownBefore = start;
    for (const Frame& frame : std::as_const(frames)) {
        SCOPED_TRACE(frame.seconds);
        EXPECT_GT(frame.seconds, 0);
        EXPECT_LT(frame.seconds, 0.1);
        // The glide's own camera at that moment, and the whole pixel nearest to it from the start: one further.
        EXPECT_EQ(frame.camera, interpolatedCamera(start, target, curve.valueAt(frame.seconds / 0.1)));
        EXPECT_EQ(frame.shown, pixelStepFrom(shownBefore, frame.camera, ratio));
        EXPECT_NE(frame.shown, shownBefore);
        // Two milliseconds earlier the glide still showed the pixel before: the map moved as it got there.
        const CameraState earlier = interpolatedCamera(start, target, curve.valueAt((frame.seconds - 0.002) / 0.1));
        EXPECT_EQ(pixelStepFrom(shownBefore, earlier, ratio), shownBefore);
        shownBefore = frame.shown;
    }

    // A press halfway through the way back stops the camera on the whole pixel nearest to the glide's halfway point.
    GeoRegion back = region;
    back.centerLatitude -= 3.1 * region.latitudeDelta / 300 / ratio;
    const CameraState from = rig.camera.camera();
    rig.camera.followTo(back, curve);
    clock.advanceBy(50ms);
    mouse(rig.camera, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    EXPECT_FALSE(rig.camera.isAnimating());
    const CameraState halfway = interpolatedCamera(from, glideTarget(back, from), curve.valueAt(0.05 / 0.1));
    EXPECT_EQ(rig.camera.camera(), pixelStepFrom(from, halfway, ratio));
    EXPECT_EQ(rig.camera.camera(), rig.camera.shownCamera());
    EXPECT_EQ(rig.ended.size(), 2);
}

} // namespace
} // namespace quillo
