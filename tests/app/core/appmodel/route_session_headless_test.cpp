// A whole route session through the model on fake engines, driven by the model's own motion loop.
#include <gtest/gtest.h>

#include "support/motion_harness.h"
#include "tests/support/event_drain.h"

using namespace quillo;

using namespace motiontest;

TEST(RouteSessionHeadless, StartStepsLoopAndRestore)
{
    MotionHarness h;
    // Every reading of the clock moves it on, so each loop tick counts as a step 0.2 s after the last.
    h.autoAdvanceMs = 200;
    AppModel& m = *h.model;
    h.readyIPhone();
    AppModelProbe::setRoutePathMode(m, RoutePathMode::direct);
    m.routeEditor().setRouteLoopMode(RouteLoopMode::loop);
    const Coordinate start{48.0, 11.0};
    const Coordinate end = Geo::destination(start, 0.0, 5.0);
    AppModelProbe::setRouteStops(m, {place(QStringLiteral("Gate"), start.latitude, start.longitude),
                                     place(QStringLiteral("Fountain"), end.latitude, end.longitude)});

    QStringList subtitles;
    QObject::connect(&m.sessionRecord(), &SessionRecord::sessionChanged, [&] {
        if (m.sessionRecord().session()) {
            subtitles << m.sessionRecord().session()->place.subtitle;
        }
    });

    m.session().startRoute();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m.sessionRecord().session().has_value() && m.busy() == Busy::idle; }, 30'000));
    EXPECT_EQ(m.sessionRecord().session()->place.title, QStringLiteral("To Fountain"));

    // 5 m at 0.49 m a step: the path is done on the 11th step, then starts over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.sessions().motion().steps() >= 25; }, 30'000));
    EXPECT_TRUE(subtitles.contains(QStringLiteral("Looping \u00B7 5 km/h")));
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::route());
    EXPECT_LT(m.sessionMotion().traveledMeters(), 5.0);
    for (const auto& [latitude, longitude] : h.engine->writes) {
        EXPECT_LE(Geo::distance(start, {latitude, longitude}), 5.0 + 1e-6);
        EXPECT_NEAR(longitude, 11.0, 1e-9);
    }
    ASSERT_TRUE(h.store->session());
    EXPECT_EQ(h.store->session()->motion, QStringLiteral("route"));
    EXPECT_GT(h.store->session()->traveledMeters.value_or(-1), 0.0) << "the loop wrote its progress";

    m.session().restore();
    EXPECT_EQ(m.sessionMotion().motion(), MotionMode::hold());
    EXPECT_FALSE(h.sessions().motion().hasLoop());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.sessionRecord().session() && m.busy() == Busy::idle; }, 30'000));
    EXPECT_EQ(m.bannerDisplay().banner(), Banner::restored());
    EXPECT_FALSE(h.store->session());
    EXPECT_TRUE(h.engine->calls.contains(QStringLiteral("stop")));

    const qsizetype writes = h.engine->writes.size();
    ASSERT_TRUE(testsupport::drainPast(MotionHarness::fastTiming().motionInterval));
    EXPECT_EQ(h.engine->writes.size(), writes) << "no step after the restore";
}
