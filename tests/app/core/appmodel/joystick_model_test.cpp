/*
 * Tests the model's joystick controls against a MotionHarness with a fake engine and store:
 * starting a Move Freely session, steering with a bearing and deflection fraction, the lock,
 * fixed-distance nudges, and what blocks them. Most tests first call startHolding, which needs a
 * ready iPhone and waits for the model to go idle. The harness clock `now` and `step()` drive the
 * motion loop, and the engine's `writes` list counts location writes, so tests move the clock on
 * before steering and compare distances and write counts after each step. The store's saved
 * session shows which motion and place were kept.
 */
#include <gtest/gtest.h>

#include "support/motion_harness.h"

using namespace quillo;

using namespace motiontest;

namespace {

// A ready iPhone and a Move Freely session holding at (48, 11).
void startHolding(MotionHarness& h)
{
    h.readyIPhone();
    h.model->placeChoice().select(place(QStringLiteral("Start"), 48.0, 11.0), false);
    h.model->session().startJoystickSession();
    // ASSERT_* in a void helper returns only from the helper, so a failed start does not by itself
    // stop the calling test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.model->busy() == Busy::idle; }, 30'000));
    ASSERT_TRUE(h.model->sessionRecord().session());
}

} // namespace

TEST(JoystickModel, StartHoldsAtTheSelectedPlace)
{
    MotionHarness h;
    startHolding(h);
    AppModel& m = *h.model;
    EXPECT_EQ(m.sessionRecord().session()->place.title, QStringLiteral("Start"));
    EXPECT_EQ(m.sessionRecord().session()->place.subtitle, QStringLiteral("Ready \u00B7 Drag directional pad to move"));
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::hold());
    // Starting centres the map on the place with a 0.006 span and counts as one live move tick;
    // the store keeps the motion as "hold".
    EXPECT_EQ(m.placeChoice().mapRegion(), regionAround(48.0, 11.0, 0.006));
    EXPECT_EQ(m.sessionMotion().liveMoveTick(), 1);
    EXPECT_FALSE(m.bannerDisplay().banner());
    ASSERT_TRUE(h.store->session());
    EXPECT_EQ(h.store->session()->motion, QStringLiteral("hold"));
}

TEST(JoystickModel, StartWithoutSelectionUsesTheMapCentre)
{
    MotionHarness h;
    h.readyIPhone();
    AppModel& m = *h.model;
    // With nothing selected the session starts at the map centre, titled "Selected location", and
    // the subtitle rounds to five decimals: -33.8688197 gives -33.86882 and 151.2092955 gives
    // 151.20930. The region narrows from span 1.0 to 0.006.
    AppModelProbe::setSelected(m, std::nullopt);
    m.placeChoice().setMapRegion(regionAround(-33.8688197, 151.2092955, 1.0));
    m.session().startJoystickSession();
    ASSERT_TRUE(m.sessionRecord().session());
    EXPECT_EQ(m.sessionRecord().session()->place.title, QStringLiteral("Selected location"));
    ASSERT_TRUE(m.placeChoice().selected());
    EXPECT_EQ(m.placeChoice().selected()->subtitle, QStringLiteral("-33.86882, 151.20930"));
    EXPECT_EQ(m.placeChoice().mapRegion(), regionAround(-33.8688197, 151.2092955, 0.006));
}

TEST(JoystickModel, FailedStartClearsTheStickButKeepsTheLock)
{
    MotionHarness h;
    h.readyIPhone();
    // The engine's next start fails, so toggling the lock tries to start a session that fails: the
    // lock stays on while bearing, fraction and offset reset, and the failed banner's text equals
    // technical().
    h.engine->startFailures.push_back(EngineError::failed(QStringLiteral("Tunnel failed")));
    AppModel& m = *h.model;
    m.placeChoice().select(place(QStringLiteral("Start"), 48.0, 11.0), false);
    m.joystick().toggleJoystickLock();
    EXPECT_EQ(m.busy(), Busy::idle);
    EXPECT_FALSE(m.sessionRecord().session());
    EXPECT_TRUE(m.joystick().joystickLocked());
    EXPECT_FALSE(m.joystick().joystickBearing());
    EXPECT_EQ(m.joystick().joystickFraction(), 0.0);
    EXPECT_EQ(m.joystick().joystickOffset(), QSizeF(0, 0));
    ASSERT_TRUE(m.bannerDisplay().banner());
    EXPECT_TRUE(m.bannerDisplay().banner()->is(Banner::Kind::failed));
    EXPECT_EQ(m.technical(), m.bannerDisplay().banner()->text);
}

TEST(JoystickModel, SteeringMovesAtOnceAndEachStepAfter)
{
    MotionHarness h;
    startHolding(h);
    AppModel& m = *h.model;
    h.now = h.now.addSecs(1);
    // The first steer writes at once and moves 0.49 m; M_PI/4 shows as NE and 45° in the subtitle,
    // while the title keeps the place's name.
    m.joystick().setJoystick(M_PI / 4, 1.0, QSizeF(31, -31));
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::joystick(M_PI / 4, 1.0));
    ASSERT_EQ(h.engine->writes.size(), 1) << "the first move does not wait for the loop";
    EXPECT_NEAR(Geo::distance({48.0, 11.0}, m.sessionRecord().session()->place.coordinate()), 0.49, 1e-6);
    EXPECT_EQ(m.sessionRecord().session()->place.subtitle, QStringLiteral("NE \u00B7 45\u00B0 \u00B7 5.0 km/h"));
    EXPECT_EQ(m.sessionRecord().session()->place.title, QStringLiteral("Start"));

    // Halving the deflection writes nothing at once; the next step moves 0.245 m, half of the 0.49
    // m at full deflection.
    m.joystick().setJoystick(M_PI / 4, 0.5, QSizeF(15, -15));
    EXPECT_EQ(h.engine->writes.size(), 1) << "a change of deflection adds no extra step";
    h.step();
    EXPECT_NEAR(Geo::distance({48.0, 11.0}, m.sessionRecord().session()->place.coordinate()), 0.49 + 0.245, 1e-6);
}

TEST(JoystickModel, ReleaseInsideTheDeadZoneHoldsAndStores)
{
    MotionHarness h;
    startHolding(h);
    AppModel& m = *h.model;
    h.now = h.now.addSecs(1);
    m.joystick().setJoystick(0.0, 0.8, QSizeF(0, -35));
    h.step();
    const Place at = m.sessionRecord().session()->place;
    // A fraction of 0.10 falls in the dead zone: motion returns to hold, bearing and offset clear,
    // the store saves hold at the place reached, and a later step does not move.
    m.joystick().setJoystick(0.0, 0.10, QSizeF(0, -4));
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::hold());
    EXPECT_FALSE(m.joystick().joystickBearing());
    EXPECT_EQ(m.joystick().joystickOffset(), QSizeF(0, 0));
    ASSERT_TRUE(h.store->session());
    EXPECT_EQ(h.store->session()->motion, QStringLiteral("hold"));
    EXPECT_EQ(h.store->session()->place, at);
    h.step();
    EXPECT_EQ(m.sessionRecord().session()->place, at);
}

TEST(JoystickModel, LockSteersNorthAtNinetyPercentAndIgnoresReleases)
{
    MotionHarness h;
    startHolding(h);
    AppModel& m = *h.model;
    h.now = h.now.addSecs(1);
    // Locking with no bearing set steers north at 0.9, and the offset points straight up with
    // height -39.6, which is 0.9 × -44, the offset these tests pair with a full northward
    // deflection.
    m.joystick().toggleJoystickLock();
    EXPECT_TRUE(m.joystick().joystickLocked());
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::joystick(0.0, 0.9));
    EXPECT_NEAR(m.joystick().joystickOffset().height(), -39.6, 1e-9);
    EXPECT_NEAR(m.joystick().joystickOffset().width(), 0.0, 1e-9);

    const QSizeF offset = m.joystick().joystickOffset();
    // While locked a small drag leaves offset and motion as they were.
    m.joystick().setJoystick(0.0, 0.05, QSizeF(0, -2));
    EXPECT_EQ(m.joystick().joystickOffset(), offset) << "a small drag while locked changes nothing";
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::joystick(0.0, 0.9));

    m.joystick().toggleJoystickLock();
    EXPECT_FALSE(m.joystick().joystickLocked());
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::hold());
    EXPECT_FALSE(m.joystick().joystickBearing());
    EXPECT_EQ(m.joystick().joystickFraction(), 0.0);

    // Relocking uses a stored bearing and fraction, here π and 0.95, instead of north at 0.9.
    AppModelProbe::setJoystickFraction(m, 0.95);
    AppModelProbe::setJoystickBearing(m, M_PI);
    m.joystick().toggleJoystickLock();
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::joystick(M_PI, 0.95));
}

TEST(JoystickModel, NudgesJumpAFixedDistance)
{
    // One nudge case per pace: screen direction (dx, dy), expected bearing in radians, distance in
    // metres, and subtitle. dy = -1 points north and dx = 1 east; drive's 34.75 m shows rounded as
    // +35 m.
    struct Row {
        TravelPace pace;
        double dx;
        double dy;
        double bearing;
        double meters;
        const char* subtitle;
    };
    const Row rows[] = {
        {TravelPace::walk, 0, -1, 0.0, 18.0, "Move Freely \u00B7 N \u00B7 0\u00B0 \u00B7 +18 m"},
        {TravelPace::drive, 1, 0, M_PI / 2, 34.75, "Move Freely \u00B7 E \u00B7 90\u00B0 \u00B7 +35 m"},
    };
    for (const Row& row : rows) {
        // A fresh harness per row makes ticks and writes start from startHolding's state.
        MotionHarness h;
        startHolding(h);
        AppModel& m = *h.model;
        m.routeEditor().setPace(row.pace);
        // A nudge bumps the tick by one, keeps motion at hold, counts no step, and makes exactly
        // one write.
        const qint64 ticks = m.sessionMotion().liveMoveTick();
        m.joystick().nudgeJoystick(row.dx, row.dy);
        const Coordinate expected = Geo::destination({48.0, 11.0}, row.bearing, row.meters);
        EXPECT_NEAR(m.sessionRecord().session()->place.latitude, expected.latitude, 1e-12);
        EXPECT_NEAR(m.sessionRecord().session()->place.longitude, expected.longitude, 1e-12);
        EXPECT_EQ(m.sessionRecord().session()->place.subtitle, QString::fromUtf8(row.subtitle));
        EXPECT_EQ(m.joystick().joystickBearing(), row.bearing);
        EXPECT_EQ(m.sessionMotion().liveMoveTick(), ticks + 1);
        EXPECT_EQ(m.sessionMotion().motion(), MotionMode::hold());
        EXPECT_EQ(h.sessions().motion().steps(), 0) << "a nudge is not a counted step";
        EXPECT_EQ(h.engine->writes.size(), 1);
    }
}

TEST(JoystickModel, RefusedNudgeStartsNoRecovery)
{
    MotionHarness h;
    startHolding(h);
    // The engine refuses the write; the nudge then leaves the single engine start alone and starts
    // no recovery.
    h.engine->writeResult = false;
    h.model->joystick().nudgeJoystick(0, 1);
    EXPECT_EQ(h.engineStarts().size(), 1);
    EXPECT_FALSE(h.sessions().recovery().recovering());
}

TEST(JoystickModel, NudgeWithoutASessionStartsOneStandingStill)
{
    MotionHarness h;
    h.readyIPhone();
    AppModel& m = *h.model;
    AppModelProbe::setSelected(m, std::nullopt);
    AppModelProbe::setRouteStops(
        m, {place(QStringLiteral("First stop"), 47.0, 10.0), place(QStringLiteral("Second"), 47.1, 10.0)});
    // With no session and no selection the nudge starts a standing session at the first route
    // stop; dy = 1 points down the screen, giving bearing π, south.
    m.joystick().nudgeJoystick(0, 1);
    ASSERT_TRUE(m.sessionRecord().session());
    EXPECT_EQ(m.sessionRecord().session()->place.title, QStringLiteral("First stop"));
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::hold());
    EXPECT_EQ(m.joystick().joystickBearing(), M_PI);
}

TEST(JoystickModel, SteeringReplacesARunningRoute)
{
    MotionHarness h;
    h.readyIPhone();
    AppModel& m = *h.model;
    AppModelProbe::setRoutePathMode(m, RoutePathMode::direct);
    AppModelProbe::setRouteStops(m, {place(QStringLiteral("A"), 48.0, 11.0), place(QStringLiteral("B"), 48.01, 11.0)});
    // The route is started, then paused; steering switches to joystick motion, clears the pause,
    // and makes one write.
    m.session().startRoute();
    ASSERT_TRUE(m.sessionRecord().session());
    m.sessionMotion().toggleRoutePause();
    h.now = h.now.addSecs(1);
    m.joystick().setJoystick(M_PI / 2, 0.5, QSizeF(22, 0));
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::joystick(M_PI / 2, 0.5));
    EXPECT_FALSE(m.sessionMotion().isRoutePaused());
    EXPECT_EQ(h.engine->writes.size(), 1);
}

TEST(JoystickModel, JoystickNeedsAReadyPhone)
{
    MotionHarness h;
    AppModel& m = *h.model;
    // Without a ready phone, lock, nudge and steer all do nothing and the engine sees no calls.
    m.placeChoice().select(place(QStringLiteral("Start"), 48.0, 11.0), false);
    m.joystick().toggleJoystickLock();
    m.joystick().nudgeJoystick(1, 0);
    m.joystick().setJoystick(0.0, 1.0, QSizeF(0, -44));
    EXPECT_FALSE(m.joystick().joystickLocked());
    EXPECT_FALSE(m.sessionRecord().session());
    EXPECT_TRUE(h.engine->calls.isEmpty());
}

TEST(JoystickModel, NudgesWaitWhileBusyOrStopping)
{
    MotionHarness h;
    startHolding(h);
    AppModel& m = *h.model;
    const Place at = m.sessionRecord().session()->place;
    // A restoring busy state blocks the first nudge; the second runs while the gate's stop is
    // claimed, held in a named variable for the rest of the test, and neither moves the place or
    // writes.
    AppModelProbe::setBusy(m, Busy::restoring);
    m.joystick().nudgeJoystick(1, 0);
    AppModelProbe::setBusy(m, Busy::idle);
    const SessionGate::StopClaim claim = SessionProbe::gate(h.sessions()).claimStop();
    m.joystick().nudgeJoystick(1, 0);
    EXPECT_EQ(m.sessionRecord().session()->place, at);
    EXPECT_TRUE(h.engine->writes.isEmpty());
}
