// What each control of the map pane and its joystick pad calls, and when it calls nothing.
#include "app/gui/workspace/map_workspace.h"
#include "tests/app/core/appmodel/support/app_model_probe.h"

#include "app/gui/map/map_camera.h"
#include "app/gui/workspace/camera_rules.h"
#include "app/gui/workspace/joystick_pad.h"
#include "app/gui/workspace/map_overlays.h"
#include "app/gui/workspace/overlay_button.h"
#include "app/gui/workspace/search_column.h"
#include "core_harness.h"
#include "support/map_test_support.h"
#include "support/pane_services.h"
#include "support/tile_server.h"
#include "ui_test_support.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace quillo {
namespace {

class MapControlActionsTest : public ::testing::Test {
protected:
    // The region is set before the pane is built, so the pane starts centred at 48.8584, 2.2945
    // with 0.05 spans.
    void SetUp() override
    {
        harness.build();
        harness.model->placeChoice().setMapRegion({48.8584, 2.2945, 0.05, 0.05});
        pane = std::make_unique<MapWorkspace>(*harness.model, nullptr, testing::paneServicesOn(server));
        pane->resize(1000, 680);
        pane->show();
        QCoreApplication::processEvents();
        // Connected only after the pane is shown and events are processed, so regions written
        // while it is built are not recorded; the pane as context drops the lambda when the pane
        // goes.
        QObject::connect(&harness.model->placeChoice(), &PlaceChoice::mapRegionChanged, pane.get(),
                         [this] { written.append(harness.model->placeChoice().mapRegion()); });
    }

    // Sends a synthetic mouse event straight to the pad, past hit-testing; a release carries no
    // held buttons, the others hold the left one.
    void padEvent(QEvent::Type type, QPointF at)
    {
        FloatingJoystickHUD* pad = pane->joystickPad();
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, pad->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(pad, &event);
    }

    // Presses the pad's centre and drags right by the distance.
    void dragRight(double distance)
    {
        const QPointF centre = pane->joystickPad()->padRect().center();
        padEvent(QEvent::MouseButtonPress, centre);
        padEvent(QEvent::MouseMove, centre + QPointF(distance, 0));
    }

    // Released 30 to the right of the centre, away from the press point.
    void release() { padEvent(QEvent::MouseButtonRelease, pane->joystickPad()->padRect().center() + QPointF(30, 0)); }

    uitest::AnimationsOff animationsOff;
    testing::TileServer server;
    coretest::CoreHarness harness;
    std::unique_ptr<MapWorkspace> pane;
    // Every region the place choice reports as changed, in order, as it stood at that signal.
    QList<MapRegion> written;
};

// Writing the focus it already has moves nothing.
TEST_F(MapControlActionsTest, MapFocusMovesTheCameraOncePerIncrement)
{
    harness.model->placeChoice().setMapFocus(harness.model->placeChoice().mapFocus());
    EXPECT_TRUE(written.isEmpty());

    // Neither a selection nor a session: the increment reaches the pane, which leaves the map alone.
    harness.model->placeChoice().setMapFocus(harness.model->placeChoice().mapFocus() + 1);
    EXPECT_TRUE(written.isEmpty());

    // With a selection each increment gives exactly two region writes, the first centred on the
    // Louvre at 48.8606, 2.3376.
    harness.model->placeChoice().select(harness.place(QStringLiteral("Louvre"), 48.8606, 2.3376), false);
    for (int increment = 1; increment <= 3; ++increment) {
        written.clear();
        harness.model->placeChoice().setMapFocus(harness.model->placeChoice().mapFocus() + 1);
        // The target once, then the region shown at the end of that one movement.
        ASSERT_EQ(written.size(), 2) << increment;
        EXPECT_DOUBLE_EQ(written[0].centerLatitude, 48.8606);
        EXPECT_DOUBLE_EQ(written[0].centerLongitude, 2.3376);
    }
    written.clear();
    // The same value once more, after three increments, still writes nothing.
    harness.model->placeChoice().setMapFocus(harness.model->placeChoice().mapFocus());
    EXPECT_TRUE(written.isEmpty());
}

TEST_F(MapControlActionsTest, ZoomInThenOutRestoresTheSpanUnlessABoundClipsIt)
{
    const MapRegion before = harness.model->placeChoice().mapRegion();
    // From 0.05, zooming in gives 0.025 and zooming out 0.05 again, with the centre unchanged.
    pane->zoomColumn()->zoomInButton()->click();
    EXPECT_NEAR(harness.model->placeChoice().mapRegion().latitudeDelta, before.latitudeDelta / 2, 1e-4);
    pane->zoomColumn()->zoomOutButton()->click();
    EXPECT_NEAR(harness.model->placeChoice().mapRegion().latitudeDelta, before.latitudeDelta, 1e-4);
    EXPECT_NEAR(harness.model->placeChoice().mapRegion().centerLatitude, before.centerLatitude, 1e-6);
    EXPECT_NEAR(harness.model->placeChoice().mapRegion().centerLongitude, before.centerLongitude, 1e-6);

    // At a bound the first step is clipped, so the second does not undo it.
    const MapRegion smallest{48.8584, 2.2945, kMinimumSpan, kMinimumSpan};
    // At kMinimumSpan the halving cannot go below the bound, so doubling then gives 2 *
    // kMinimumSpan; from 100 the doubling stops at kMaximumSpan and halving gives kMaximumSpan /
    // 2.
    EXPECT_DOUBLE_EQ(zoomRegion(zoomRegion(smallest, 0.5), 2.0).latitudeDelta, 2 * kMinimumSpan);
    const MapRegion widest{0, 0, 100, 100};
    EXPECT_DOUBLE_EQ(zoomRegion(zoomRegion(widest, 2.0), 0.5).longitudeDelta, kMaximumSpan / 2);
}

TEST_F(MapControlActionsTest, ReturnWithNoResultsAndNoCoordinateChangesNothing)
{
    harness.model->placeChoice().select(harness.place(QStringLiteral("Louvre"), 48.8606, 2.3376), false);
    const std::optional<Place> selected = harness.model->placeChoice().selected();
    const qint64 focus = harness.model->placeChoice().mapFocus();
    // Both sections that take a typed query: for text the search does not resolve, Return leaves
    // the selection, focus, stops, region and field text as they were.
    for (AppSection section : {AppSection::change, AppSection::route}) {
        harness.model->placeChoice().setSection(section);
        QLineEdit* field = pane->searchColumn()->field();
        field->setText(QStringLiteral("somewhere nice"));
        written.clear();
        QTest::keyClick(field, Qt::Key_Return);
        // Lets any queued handling of the key run before the state is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(harness.model->placeChoice().selected(), selected);
        EXPECT_EQ(harness.model->placeChoice().mapFocus(), focus);
        EXPECT_TRUE(harness.model->routeEditor().routeStops().isEmpty());
        EXPECT_TRUE(written.isEmpty());
        EXPECT_EQ(field->text(), QStringLiteral("somewhere nice"));
    }
}

TEST_F(MapControlActionsTest, PadReleaseLeavesALockedOrUnreadyJoystickAlone)
{
    harness.showReadyPhone();
    harness.model->placeChoice().setSection(AppSection::joystick);
    QCoreApplication::processEvents();

    // Locked: releasing keeps the stick where the lock put it.
    pane->joystickPad()->lockButton()->click();
    // Asserted so that the checks after the release test the locked case.
    ASSERT_TRUE(harness.model->joystick().joystickLocked());
    const std::optional<double> bearing = harness.model->joystick().joystickBearing();
    const QSizeF offset = harness.model->joystick().joystickOffset();
    const double fraction = harness.model->joystick().joystickFraction();
    // Press and release while locked: bearing, offset and fraction stay as the lock left them.
    padEvent(QEvent::MouseButtonPress, pane->joystickPad()->padRect().center());
    release();
    EXPECT_EQ(harness.model->joystick().joystickBearing(), bearing);
    EXPECT_EQ(harness.model->joystick().joystickOffset(), offset);
    EXPECT_EQ(harness.model->joystick().joystickFraction(), fraction);
    // Unlocked again so the next drag reaches the stick.
    pane->joystickPad()->lockButton()->click();
    ASSERT_FALSE(harness.model->joystick().joystickLocked());

    // Not ready: the drag's input stays as it was when the phone went away.
    dragRight(30);
    const QSizeF dragged = harness.model->joystick().joystickOffset();
    // A drag of 30 gives a non-zero offset, so the unchanged value afterwards is meaningful.
    ASSERT_NE(dragged, QSizeF(0, 0));
    // With the phone needing an unlock, the release keeps the dragged offset and bearing, and the
    // lock button is disabled.
    AppModelProbe::setPhase(*harness.model, DevicePhase::needsUnlock());
    QCoreApplication::processEvents();
    release();
    EXPECT_EQ(harness.model->joystick().joystickOffset(), dragged);
    EXPECT_TRUE(harness.model->joystick().joystickBearing());
    EXPECT_FALSE(pane->joystickPad()->lockButton()->isEnabled());
}

TEST_F(MapControlActionsTest, PadDragStartsMoveFreely)
{
    harness.showReadyPhone();
    harness.model->placeChoice().setSection(AppSection::joystick);
    harness.model->placeChoice().select(harness.place(QStringLiteral("Louvre"), 48.8606, 2.3376), false);
    QCoreApplication::processEvents();
    dragRight(40);
    // On a ready phone in the joystick section with a selection, a 40 drag starts a session at the
    // selected place; settle polls until the session appears.
    ASSERT_TRUE(coretest::settle([&] { return harness.model->sessionRecord().session().has_value(); }));
    EXPECT_EQ(harness.model->sessionRecord().session()->place.title, QStringLiteral("Louvre"));
    release();
    // Releasing clears the bearing.
    EXPECT_FALSE(harness.model->joystick().joystickBearing());
}

TEST_F(MapControlActionsTest, RecenterNeedsASessionOrASelection)
{
    OverlayButton* recenter = pane->zoomColumn()->recenterButton();
    // With neither a session nor a selection the button is disabled, and neither its click nor a
    // direct recenter() writes a region.
    EXPECT_FALSE(recenter->isEnabled());
    recenter->click();
    pane->recenter();
    EXPECT_TRUE(written.isEmpty());

    harness.showReadyPhone();
    harness.goLive(harness.place(QStringLiteral("Live"), 48.85, 2.29));
    QCoreApplication::processEvents();
    // Going live at 48.85, 2.29 enables the button, and its first write centres there.
    ASSERT_TRUE(recenter->isEnabled());
    recenter->click();
    ASSERT_FALSE(written.isEmpty());
    EXPECT_DOUBLE_EQ(written.front().centerLatitude, 48.85);
    EXPECT_DOUBLE_EQ(written.front().centerLongitude, 2.29);
}

TEST_F(MapControlActionsTest, LivePillPausesOnlyRoutesAndRestoresOnlyWhenIdle)
{
    harness.showReadyPhone();
    harness.goLive(harness.place(QStringLiteral("Live"), 48.85, 2.29));
    QCoreApplication::processEvents();
    LiveSessionPill* pill = pane->liveSessionPill();
    ASSERT_TRUE(pill->isVisible());
    // Outside route motion the pause button stays hidden.
    EXPECT_FALSE(pill->pauseButton()->isVisibleTo(pill));

    AppModelProbe::setMotion(*harness.model, MotionMode::route());
    QCoreApplication::processEvents();
    ASSERT_TRUE(pill->pauseButton()->isVisibleTo(pill));
    EXPECT_EQ(pill->pauseButton()->toolTip(), QStringLiteral("Pause route"));
    // Pausing sets the paused state, and the tooltip flips to "Resume route" once events are
    // processed.
    pill->pauseButton()->click();
    EXPECT_TRUE(harness.model->sessionMotion().isRoutePaused());
    QCoreApplication::processEvents();
    EXPECT_EQ(pill->pauseButton()->toolTip(), QStringLiteral("Resume route"));

    AppModelProbe::setBusy(*harness.model, Busy::changing);
    QCoreApplication::processEvents();
    // While busy, restore is disabled and its click leaves the session; once idle, a click ends
    // it.
    EXPECT_FALSE(pill->restoreButton()->isEnabled());
    pill->restoreButton()->click();
    EXPECT_TRUE(harness.model->sessionRecord().session());
    AppModelProbe::setBusy(*harness.model, Busy::idle);
    QCoreApplication::processEvents();
    ASSERT_TRUE(pill->restoreButton()->isEnabled());
    pill->restoreButton()->click();
    EXPECT_TRUE(coretest::settle([&] { return !harness.model->sessionRecord().session().has_value(); }));
}

} // namespace
} // namespace quillo
