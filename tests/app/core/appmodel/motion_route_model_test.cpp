/*
 * Runs route sessions end to end through the motion harness. A rig sets up a two-stop direct route
 * and a ready phone, starts it, then advances it one step at a time and checks distance, position,
 * subtitle, engine writes and what was stored. It covers each pace, arrival, loop and round trip,
 * pause, the minimum gap between steps, periodic saving, refused pushes that start recovery,
 * Android's update queue, a missing phone, a path that changes mid-route, natural drift, and steps
 * held back while the model is busy. At walking pace one 0.35 step covers 0.35 × 1.4 = 0.49 m.
 */
#include <gtest/gtest.h>

#include "app/core/appmodel/pace_rules.h"
#include "app/core/appmodel/session/route_motion.h"
#include "support/motion_harness.h"

using namespace quillo;

using namespace motiontest;

namespace {

Coordinate north(double meters)
{
    // Gives the point the given number of metres due north (bearing 0) of Home at 48, 11.
    return Geo::destination(Coordinate{48.0, 11.0}, 0.0, meters);
}

// Home and Office `meters` apart along a meridian, chosen as direct legs, and a ready phone to travel them on.
struct RouteRig : MotionHarness {
    // With the defaults, a walker covers the 10 m in 20 steps of 0.49 m, and the 21st step
    // arrives.
    explicit RouteRig(RouteLoopMode mode = RouteLoopMode::once, double meters = 10,
                      DevicePlatform platform = DevicePlatform::ios)
    {
        // The path mode and loop mode are set before the stops are added, and the phone is readied
        // last, so everything is in place before any start.
        m.chooseRoutePathMode(RoutePathMode::direct);
        m.routeEditor().setRouteLoopMode(mode);
        const Coordinate end = north(meters);
        m.routeEditor().addStop(place(QStringLiteral("Home"), 48.0, 11.0));
        m.routeEditor().addStop(place(QStringLiteral("Office"), end.latitude, end.longitude));
        readyPhone(platform);
    }

    // Starts the route and waits until the phone has confirmed it.
    ::testing::AssertionResult start()
    {
        m.session().startRoute();
        // The start runs asynchronously, so this waits until the model is idle again. A start that
        // fails reports the model's technical text in the failure message.
        if (!QTest::qWaitFor([&] { return m.busy() == Busy::idle; }, 30'000)) {
            return ::testing::AssertionFailure() << "the start never ended";
        }
        if (!m.sessionRecord().session()) {
            return ::testing::AssertionFailure() << "no session: " << m.technical().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    double travelledFromStart() const
    {
        // Gives the straight-line distance from Home to the current position. Along a meridian
        // this equals the distance travelled.
        return Geo::distance(north(0), m.sessionRecord().session()->place.coordinate());
    }
    const SessionMotion& motion() { return sessions().motion(); }

    AppModel& m = *model;
};

} // namespace

TEST(MotionRoute, StartPublishesTheSessionAndRemembersTheStart)
{
    RouteRig h;
    AppModel& m = h.m;
    // The thirty-minute length makes the session expire 1800 seconds after the harness clock.
    m.preferences().chooseSessionLength(SessionLength::thirty);
    m.session().startRoute();
    EXPECT_EQ(m.busy(), Busy::idle);
    ASSERT_TRUE(m.sessionRecord().session());
    EXPECT_EQ(m.sessionRecord().session()->place.title, QStringLiteral("To Office"));
    EXPECT_EQ(m.sessionRecord().session()->place.subtitle, QStringLiteral("2 stops \u00B7 Walk"));
    EXPECT_EQ(m.sessionRecord().session()->expiresAt, h.now.addSecs(1800));
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::route());
    EXPECT_EQ(m.sessionMotion().traveledMeters(), 0.0);
    EXPECT_FALSE(m.bannerDisplay().banner());
    ASSERT_EQ(h.engineStarts().size(), 1);
    EXPECT_EQ(h.engineStarts()[0].latitude, 48.0);
    ASSERT_FALSE(m.library().history().isEmpty());
    // The session is titled after its destination, but the history entry keeps the first stop's
    // own title.
    EXPECT_EQ(m.library().history().front().place.title, QStringLiteral("Home")) << "history keeps the stop's own name";
    ASSERT_TRUE(h.store->session());
    EXPECT_EQ(h.store->session()->motion, QStringLiteral("route"));
    EXPECT_TRUE(h.motion().hasLoop());
}

TEST(MotionRoute, FailedStartShowsTheExplainedError)
{
    RouteRig h;
    // The queued failure makes the first engine start fail. The checks then show that no session
    // was published or stored, the stops are untouched, and the banner text equals the technical
    // text.
    h.engine->startFailures.push_back(
        EngineError::failed(QStringLiteral("The iPhone could not complete the request.")));
    AppModel& m = h.m;
    const QList<Place> stops = m.routeEditor().routeStops();
    m.session().startRoute();
    EXPECT_EQ(m.busy(), Busy::idle);
    EXPECT_FALSE(m.sessionRecord().session());
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::hold());
    ASSERT_TRUE(m.bannerDisplay().banner());
    EXPECT_TRUE(m.bannerDisplay().banner()->is(Banner::Kind::failed));
    EXPECT_FALSE(m.technical().isEmpty());
    EXPECT_EQ(m.bannerDisplay().banner()->text, m.technical());
    EXPECT_EQ(m.routeEditor().routeStops(), stops);
    EXPECT_FALSE(h.store->session());
}

TEST(MotionRoute, StepsAdvanceAtEachPace)
{
    const std::pair<TravelPace, double> paces[] = {
        {TravelPace::walk, 1.4}, {TravelPace::cycle, 4.2}, {TravelPace::drive, 13.9}, {TravelPace::custom, 5.0}};
    for (const auto& [pace, speed] : paces) {
        RouteRig h(RouteLoopMode::once, 1000);
        AppModel& m = h.m;
        m.routeEditor().setPace(pace);
        ASSERT_TRUE(h.start());
        for (int i = 0; i < 5; ++i) {
            h.step();
        }
        EXPECT_NEAR(m.sessionMotion().traveledMeters(), 5 * 0.35 * speed, 1e-9);
        // The straight distance is compared with a looser tolerance than the counted metres
        // because it goes through the geodesic computation.
        EXPECT_NEAR(h.travelledFromStart(), 5 * 0.35 * speed, 1e-3);
        EXPECT_EQ(h.engine->writes.size(), 5);
        const double length = Geo::length(m.routeEditor().activeRouteCoordinates());
        // The subtitle is expected to match routeProgressSubtitle fed with the travelled metres,
        // the route length and the pace label.
        EXPECT_EQ(m.sessionRecord().session()->place.subtitle,
                  routeProgressSubtitle(m.sessionMotion().traveledMeters(), length, m.routeEditor().paceKmhLabel()));
        EXPECT_EQ(h.motion().steps(), 5);
    }
}

TEST(MotionRoute, OnceArrivesAndHoldsAtTheLastPoint)
{
    RouteRig h;
    AppModel& m = h.m;
    ASSERT_TRUE(h.start());
    // 25 steps are more than the 21 needed, so the last four find a holding session and write
    // nothing.
    for (int i = 0; i < 25; ++i) {
        h.step();
    }
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::hold());
    EXPECT_NEAR(m.sessionMotion().traveledMeters(), 10.0, 1e-6);
    EXPECT_EQ(m.sessionRecord().session()->place.coordinate(), north(10));
    EXPECT_EQ(m.sessionRecord().session()->place.subtitle, QStringLiteral("Arrived at Office \u00B7 Holding"));
    const qsizetype writes = h.engine->writes.size();
    EXPECT_EQ(writes, 21) << "20 steps on the way and the arrival";
    h.step();
    EXPECT_EQ(h.engine->writes.size(), writes) << "a holding session takes no step";
}

TEST(MotionRoute, LoopStartsOverAndRoundTripTurnsBack)
{
    {
        RouteRig h(RouteLoopMode::loop);
        AppModel& m = h.m;
        ASSERT_TRUE(h.start());
        // After 21 steps the loop has reached the end: the counted distance resets to 0 while the
        // position is still at Office. The next step lands 0.49 m from Home.
        for (int i = 0; i < 21; ++i) {
            h.step();
        }
        EXPECT_EQ(m.sessionMotion().traveledMeters(), 0.0);
        EXPECT_EQ(m.sessionRecord().session()->place.coordinate(), north(10));
        EXPECT_EQ(m.sessionRecord().session()->place.subtitle, QStringLiteral("Looping \u00B7 5 km/h"));
        h.step();
        EXPECT_NEAR(h.travelledFromStart(), 0.49, 1e-3) << "the next step is near the first point again";
        EXPECT_EQ(m.sessionMotion().motion(), MotionMode::route());
    }
    {
        // A round trip turns at the end, and its next step lands 0.49 m back from Office. Twenty
        // more steps make 21 on the way back, reaching Home exactly and turning forwards again.
        RouteRig h(RouteLoopMode::roundTrip);
        AppModel& m = h.m;
        ASSERT_TRUE(h.start());
        for (int i = 0; i < 21; ++i) {
            h.step();
        }
        EXPECT_TRUE(h.motion().routeReversed());
        EXPECT_EQ(m.sessionRecord().session()->place.subtitle, QStringLiteral("Returning \u00B7 5 km/h"));
        h.step();
        EXPECT_NEAR(Geo::distance(north(10), m.sessionRecord().session()->place.coordinate()), 0.49, 1e-3)
            << "back from the last stop";
        for (int i = 0; i < 20; ++i) {
            h.step();
        }
        EXPECT_FALSE(h.motion().routeReversed()) << "the second arrival turns again";
        EXPECT_EQ(m.sessionRecord().session()->place.coordinate(), (Coordinate{48.0, 11.0}));

        // A restart on the way back runs forwards from the first stop.
        h.step();
        h.step();
        // Two steps after the second turn, a restart puts the position back at Home with 0 m
        // travelled. The engine's last write has Home's latitude, so the restart pushed that
        // position to the phone.
        m.sessionMotion().restartRoute();
        EXPECT_FALSE(h.motion().routeReversed());
        EXPECT_EQ(m.sessionMotion().traveledMeters(), 0.0);
        EXPECT_EQ(m.sessionRecord().session()->place.coordinate(), (Coordinate{48.0, 11.0}));
        EXPECT_EQ(m.sessionRecord().session()->place.subtitle, QStringLiteral("0 m of 10 m \u00B7 5 km/h"));
        EXPECT_EQ(h.engine->writes.back().first, 48.0);
    }
}

TEST(MotionRoute, PauseHoldsThePositionAndResumeContinues)
{
    RouteRig h;
    AppModel& m = h.m;
    ASSERT_TRUE(h.start());
    h.step();
    h.step();
    const Place at = m.sessionRecord().session()->place;
    // While paused, two steps leave the place unchanged. After resuming, one step brings the total
    // to three walking steps, 3 × 0.49 = 1.47 m.
    m.sessionMotion().toggleRoutePause();
    EXPECT_TRUE(m.sessionMotion().isRoutePaused());
    h.step();
    h.step();
    EXPECT_EQ(m.sessionRecord().session()->place, at);
    m.sessionMotion().toggleRoutePause();
    h.step();
    EXPECT_NEAR(m.sessionMotion().traveledMeters(), 3 * 0.49, 1e-9);

    // A fresh harness has no session, so toggling the pause does nothing.
    MotionHarness idle;
    idle.model->sessionMotion().toggleRoutePause();
    EXPECT_FALSE(idle.model->sessionMotion().isRoutePaused()) << "no session, nothing to pause";
}

TEST(MotionRoute, StepsCloserThanTheGapAreSkipped)
{
    RouteRig h;
    ASSERT_TRUE(h.start());
    h.step();
    const QDateTime last = h.motion().lastStepAt();
    // The gap is measured from the last step that went through: 180 ms later a step is skipped,
    // and 1 ms after that it goes through.
    h.now = h.now.addMSecs(180);
    QCoro::waitFor(h.sessions().motion().step(0.35));
    EXPECT_EQ(h.engine->writes.size(), 1);
    EXPECT_EQ(h.motion().lastStepAt(), last) << "a skipped step leaves the time of the last one";
    h.now = h.now.addMSecs(1);
    QCoro::waitFor(h.sessions().motion().step(0.35));
    EXPECT_EQ(h.engine->writes.size(), 2);
}

TEST(MotionRoute, EveryTenthStepIsStoredAndARefusedPushIsNotCounted)
{
    RouteRig h(RouteLoopMode::once, 1000);
    AppModel& m = h.m;
    ASSERT_TRUE(h.start());
    // value_or(-1) makes a missing stored value show up as -1 instead of passing as 0.
    const double storedAtStart = h.store->session()->traveledMeters.value_or(-1);
    EXPECT_EQ(storedAtStart, 0.0);

    // Nine steps leave the stored distance at its starting 0, since only every tenth counted step
    // is stored.
    for (int i = 0; i < 9; ++i) {
        h.step();
    }
    EXPECT_EQ(h.store->session()->traveledMeters, 0.0);
    // The tenth push is refused: recovery runs, nothing is counted or stored.
    h.engine->writeResult = false;
    h.step();
    h.engine->writeResult = true;
    EXPECT_EQ(h.motion().steps(), 9);
    EXPECT_EQ(h.store->session()->traveledMeters, 0.0);
    ASSERT_EQ(h.engineStarts().size(), 2) << "recovery restarted the channel at the session's place";
    EXPECT_NEAR(h.engineStarts()[1].latitude, m.sessionRecord().session()->place.latitude, 1e-4);
    EXPECT_FALSE(h.sessions().recovery().recovering());
    h.step();
    EXPECT_EQ(h.motion().steps(), 10);
    // The next accepted step is the tenth counted one and is stored as 11 × 0.49 = 5.39 m, the
    // distance of all eleven step calls.
    EXPECT_NEAR(*h.store->session()->traveledMeters, 11 * 0.49, 1e-9);
}

TEST(MotionRoute, AndroidStepsGoThroughTheUpdateQueue)
{
    // On Android the start goes through the companion's "start" call, and each step goes through
    // "enqueue" rather than an engine write.
    RouteRig h(RouteLoopMode::once, 100, DevicePlatform::android);
    ASSERT_TRUE(h.start());
    EXPECT_EQ(h.androidCalls(QStringLiteral("start")), 1);
    h.step();
    EXPECT_EQ(h.androidCalls(QStringLiteral("enqueue")), 1);
    EXPECT_TRUE(h.engine->writes.empty());
}

TEST(MotionRoute, WithoutAPhoneThePositionStillAdvances)
{
    RouteRig h;
    AppModel& m = h.m;
    ASSERT_TRUE(h.start());
    // The phone is removed after the start: the step still moves the session 0.49 m and counts,
    // but nothing is written.
    AppModelProbe::setPhone(m, std::nullopt);
    h.step();
    EXPECT_NEAR(m.sessionMotion().traveledMeters(), 0.49, 1e-9);
    EXPECT_EQ(h.motion().steps(), 1);
    EXPECT_TRUE(h.engine->writes.empty());
}

TEST(MotionRoute, ANewPathIsContinuedAtTheSameDistance)
{
    RouteRig h;
    AppModel& m = h.m;
    ASSERT_TRUE(h.start());
    h.step();
    h.step();
    // A road path arrives: it heads east first.
    const QList<Coordinate> road{north(0), Geo::destination(north(0), M_PI / 2, 5), north(10)};
    AppModelProbe::setRoutePathMode(m, RoutePathMode::roads);
    AppModelProbe::setResolvedRoadPath(m, road);
    h.step();
    EXPECT_NEAR(m.sessionMotion().traveledMeters(), 3 * 0.49, 1e-9);
    EXPECT_NEAR(Geo::distance(road[0], m.sessionRecord().session()->place.coordinate()), 3 * 0.49, 1e-3);
}

TEST(MotionRoute, NaturalDriftMovesOnTheWayPointsButNotTheArrival)
{
    RouteRig h;
    AppModel& m = h.m;
    m.preferences().setNaturalDrift(true);
    // A drift share of 1.0 gives the fastest speed, 0.35 × 1.4 × 1.08 ≈ 0.529 m per step, and a
    // sideways offset of 1.4 m from the point on the route.
    h.driftShare = 1.0; // fastest speed, farthest offset
    ASSERT_TRUE(h.start());
    h.step();
    EXPECT_NEAR(m.sessionMotion().traveledMeters(), 0.35 * 1.4 * 1.08, 1e-9);
    const double offset =
        Geo::distance(north(m.sessionMotion().traveledMeters()), m.sessionRecord().session()->place.coordinate());
    EXPECT_NEAR(offset, 1.4, 1e-3);
    // The loop steps until the session leaves route mode or 30 steps pass, then expects the
    // arrival exactly at Office with no drift offset.
    for (int i = 0; i < 30 && m.sessionMotion().motion() == MotionMode::route(); ++i) {
        h.step();
    }
    EXPECT_EQ(m.sessionRecord().session()->place.coordinate(), north(10));
}

TEST(MotionRoute, ARefusedAndroidUpdateStartsRecovery)
{
    RouteRig h(RouteLoopMode::once, 100, DevicePlatform::android);
    ASSERT_TRUE(h.start());
    // A refused enqueue counts no step. The restart is counted across both Android "start" calls
    // and engine starts, and recovery has finished by the check.
    h.android->enqueueResult = false;
    h.step();
    EXPECT_EQ(h.motion().steps(), 0);
    EXPECT_GE(h.androidCalls(QStringLiteral("start")) + h.engineStarts().size(), 2) << "the channel was started again";
    EXPECT_FALSE(h.sessions().recovery().recovering());
}

TEST(MotionRoute, StepsWaitWhileTheModelIsBusyStoppingOrRecovering)
{
    RouteRig h;
    AppModel& m = h.m;
    ASSERT_TRUE(h.start());
    // A step taken while the model is pairing does nothing, and neither does one taken while a
    // stop claim is held. Once the claim is released, the next step writes exactly once.
    AppModelProbe::setBusy(m, Busy::pairing);
    h.step();
    AppModelProbe::setBusy(m, Busy::idle);
    SessionGate::StopClaim claim = SessionProbe::gate(h.sessions()).claimStop();
    h.step();
    claim.release();
    EXPECT_TRUE(h.engine->writes.isEmpty());
    EXPECT_EQ(m.sessionMotion().traveledMeters(), 0.0);
    h.step();
    EXPECT_EQ(h.engine->writes.size(), 1);
}
