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

    EXPECT_TRUE(QCoro::waitFor(engine.stopSimulation())); // the mover exited 0: the phone confirmed the stop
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

struct RefusedStopCase {
    const char* name;
    std::string phoneSettings;
    QString mover;
    QString failure; // the mover's failure text after "StopSimulateLocation: failed to stop the simulated location: "
};

class DeviceEngineRefusedStop : public ::testing::TestWithParam<RefusedStopCase> {};

// A phone that refuses the stop or never answers it: the mover says so and exits 1, and the engine reports the
// stop as not confirmed, with the mover's failure as the technical text.
TEST_P(DeviceEngineRefusedStop, IsNotConfirmedAndCarriesTheMoversFailure)
{
    const RefusedStopCase& c = GetParam();
    RealMoverRig rig(c.phoneSettings);
    ASSERT_TRUE(rig.phone.started()) << rig.phone.startupError();
    rig.fakes.setDeviceTool({{"tunnel start", rig.tunnelStartAnswer()}});
    DeviceEngine engine(rig.engineOptions(c.mover));

    ASSERT_EQ(awaitVoid(engine.startSimulation(rig.udid(), 48.8566, 2.3522)), std::nullopt)
        << engine.state().sessionLog.toStdString();
    EXPECT_FALSE(QCoro::waitFor(engine.stopSimulation()));
    const EngineHealth health = engine.health();
    EXPECT_FALSE(health.alive);
    EXPECT_FALSE(health.droppedUnexpectedly);
    EXPECT_EQ(health.technical, "StopSimulateLocation: failed to stop the simulated location: " + c.failure);
    awaitVoid(engine.shutdown());

    const auto report = rig.phone.finish();
    EXPECT_TRUE(report.deviations.empty()) << (report.deviations.empty() ? "" : report.deviations.front());
    EXPECT_EQ(report.eventsWith({"\"dtx_stop\""}).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceEngineRefusedStop,
    ::testing::Values(
        RefusedStopCase{"Refused",
                        R"("dtx": {"stop_error": {"code": 5, "domain": "X", "description": "Device locked"}})",
                        RealMoverRig::realMover(),
                        "failed invoking method 'stopLocationSimulation' with error: Device locked (Error code: 5, "
                        "Domain: X)"},
        RefusedStopCase{"Unanswered", R"("dtx": {"no_stop_answer": true})", RealMoverRig::shortWaitsMover(),
                        "Timed out waiting for response for message:2 channel:1"}),
    [](const ::testing::TestParamInfo<RefusedStopCase>& info) { return std::string(info.param.name); });
