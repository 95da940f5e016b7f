// The whole iPhone path: DeviceEngine opens a (fake) developer tunnel through the fake device tool, starts the
// real quillo-move, which reaches the fake phone through usbmuxd and the tunnel, moves it twice and stops.
#include "app/engines/device_engine.h"
#include "tests/app/appmodel/support/real_mover_rig.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::testing;

TEST(DeviceEngineEndToEnd, MovesTheFakePhoneTwiceThroughTheRealMoverAndStops)
{
    RealMoverRig rig;
    ASSERT_TRUE(rig.phone.started()) << rig.phone.startupError();
    rig.fakes.setDeviceTool({{"tunnel start", rig.tunnelStartAnswer()}});
    DeviceEngine engine(rig.engineOptions());
    const QString udid = rig.udid();

    const auto started = awaitVoid(engine.startSimulation(udid, 48.8566, 2.3522));
    ASSERT_EQ(started, std::nullopt) << engine.state().sessionLog.toStdString();
    EXPECT_TRUE(engine.health().alive);
    EXPECT_TRUE(engine.writeLive(51.5007, -0.1246));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return engine.state().sessionLog.contains(QLatin1String("applied 51.5007000 -0.1246000")); }, 10'000))
        << engine.state().sessionLog.toStdString();

    awaitVoid(engine.stopSimulation());
    EXPECT_FALSE(engine.health().alive);
    EXPECT_FALSE(engine.health().droppedUnexpectedly);
    awaitVoid(engine.shutdown());

    const auto report = rig.phone.finish();
    EXPECT_TRUE(report.deviations.empty()) << (report.deviations.empty() ? "" : report.deviations.front());
    const auto moved = RealMoverRig::positions(report);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_DOUBLE_EQ(moved[0].first, 48.8566);
    EXPECT_DOUBLE_EQ(moved[0].second, 2.3522);
    EXPECT_DOUBLE_EQ(moved[1].first, 51.5007);
    EXPECT_DOUBLE_EQ(moved[1].second, -0.1246);
    EXPECT_EQ(report.eventsWith({"\"dtx_stop\""}).size(), 1u);
}
