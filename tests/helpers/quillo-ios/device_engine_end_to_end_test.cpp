// The whole iPhone path: DeviceEngine opens a (fake) developer tunnel through the fake device tool, starts the
// real quillo-move, which reaches the fake phone through usbmuxd and the tunnel, moves it twice and stops.
#include "app/core/engines/device_engine.h"
#include "app/core/engines/process_runner.h"
#include "support/manual_clock.h"
#include "tests/app/core/appmodel/support/real_mover_rig.h"
#include "tests/support/processes_in.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <signal.h>

using namespace quillo;
using namespace quillo::testing;

namespace {

// How a session process ended, caught as it ends (its object goes soon after).
struct Ending {
    bool ended = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
};

std::shared_ptr<Ending> watchEnding(QProcess* process)
{
    auto ending = std::make_shared<Ending>();
    QObject::connect(process, &QProcess::finished, [ending](int code, QProcess::ExitStatus status) {
        ending->ended = true;
        ending->status = status;
        ending->code = code;
    });
    return ending;
}

// Waits for a live event of the phone while the engine's event loop goes on (it writes to the mover from there).
bool phoneReports(testsupport::FakePhone& phone, const std::vector<std::string>& needles)
{
    return QTest::qWaitFor([&] { return phone.waitForEvent(needles, 20).has_value(); }, 30'000);
}

// A phone that answers every call a second late, its location calls reported as they arrive; the engine's waits
// on a clock the test moves.
struct SlowPhoneRig {
    RealMoverRig rig{R"("dtx": {"delay": 1.0}, "live_events": ["dtx_location_call", "dtx_stop"])"};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();

    DeviceEngineOptions options() const
    {
        DeviceEngineOptions options = rig.engineOptions();
        options.clock = clock;
        return options;
    }
};

} // namespace

struct AppEnding {
    const char* name;
    // The thread that started every helper ends first, while the app's other threads go on: the system sends the
    // helpers its parent-death signal then, long before the app is gone.
    bool forkingThreadEndsFirst;
};

void PrintTo(const AppEnding& ending, std::ostream* out)
{
    *out << ending.name;
}

class DeviceEngineAppEnding : public ::testing::TestWithParam<AppEnding> {};

// However the app ends, the phone gets its stop. Killed with SIGKILL while it holds a location, the app (many threads,
// the engine on one of them) leaves the mover to stop the phone through a tunnel that really carries its traffic (one
// that ended at once would take the stop down with it), and a little later nothing it started runs on. The helpers
// learn that the app is gone only once all of it has ended: the end of the thread that started them tells them
// nothing.
TEST_P(DeviceEngineAppEnding, LeavesThePhoneItsStopAndNothingRunning)
{
    RealMoverRig rig{R"("live_events": ["dtx_stop"])"};
    ASSERT_TRUE(rig.phone.started()) << rig.phone.startupError();
    QJsonObject relayingTunnel = rig.tunnelStartAnswer();
    relayingTunnel.insert(QStringLiteral("relay"), true);
    rig.fakes.setDeviceTool({{"tunnel start", relayingTunnel}});
    QTemporaryDir helpersFolder;
    ASSERT_TRUE(helpersFolder.isValid());

    QStringList arguments{helpersFolder.path(), IphoneFakes::deviceToolPath(), RealMoverRig::realMover(), rig.udid()};
    if (GetParam().forkingThreadEndsFirst) {
        arguments << QStringLiteral("end-forking-thread");
    }
    QProcess app;
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(QUILLO_BIN_DIR "/tools_engine_crash_host"), arguments);
    const QString awaited =
        GetParam().forkingThreadEndsFirst ? QStringLiteral("forking thread ended") : QStringLiteral("live");
    QString said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            said += QString::fromUtf8(app.readAll());
            return said.contains(awaited) || said.contains(QLatin1String("failed")) ||
                   app.state() == QProcess::NotRunning;
        },
        40'000));
    ASSERT_TRUE(said.contains(awaited)) << said.toStdString();
    ASSERT_FALSE(IphoneFakes::events(rig.fakes.deviceToolLog(), QStringLiteral("relayed")).isEmpty());

    ::kill(static_cast<pid_t>(app.processId()), SIGKILL);
    ASSERT_TRUE(app.waitForFinished(10'000));

    EXPECT_TRUE(phoneReports(rig.phone, {"dtx_stop"}));
    const bool allEnded =
        QTest::qWaitFor([&] { return testsupport::processesIn(helpersFolder.path()).isEmpty(); }, 20'000);
    const QList<qint64> leftBehind = testsupport::processesIn(helpersFolder.path());
    for (const qint64 pid : leftBehind) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    EXPECT_TRUE(allEnded) << leftBehind.size() << " helpers still ran 20 s after the app died";
    const auto report = rig.phone.finish();
    EXPECT_EQ(report.eventsWith({"\"dtx_stop_answered\""}).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceEngineAppEnding,
                         ::testing::Values(AppEnding{"KilledWhileLive", false},
                                           AppEnding{"KilledAfterTheForkingThreadEnded", true}),
                         [](const ::testing::TestParamInfo<AppEnding>& info) { return std::string(info.param.name); });

TEST(DeviceEngineEndToEnd, MovesTheFakePhoneTwiceThroughTheRealMoverAndStops)
{
    RealMoverRig rig;
    ASSERT_TRUE(rig.phone.started()) << rig.phone.startupError();
    rig.fakes.setDeviceTool({{"tunnel start", rig.tunnelStartAnswer()}});
    DeviceEngine engine(rig.engineOptions());
    const QString udid = rig.udid();

    const auto started = awaitVoid(engine.startSimulation(udid, 48.8566, 2.3522));
    ASSERT_EQ(started, std::nullopt) << engine.session().state().sessionLog.toStdString();
    EXPECT_TRUE(engine.health().alive);
    EXPECT_TRUE(engine.writeLive(51.5007, -0.1246));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return engine.session().state().sessionLog.contains(QLatin1String("applied 51.5007000 -0.1246000")); },
        10'000))
        << engine.session().state().sessionLog.toStdString();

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

class DeviceEngineRefusedStop : public ::testing::TestWithParam<RealMoverRig::UnconfirmedStop> {};

// A phone that refuses the stop or never answers it: the mover says so and exits 1, and the engine reports the
// stop as not confirmed, with the mover's failure as the technical text.
TEST_P(DeviceEngineRefusedStop, IsNotConfirmedAndCarriesTheMoversFailure)
{
    const RealMoverRig::UnconfirmedStop& c = GetParam();
    RealMoverRig rig(c.phoneSettings);
    ASSERT_TRUE(rig.phone.started()) << rig.phone.startupError();
    rig.fakes.setDeviceTool({{"tunnel start", rig.tunnelStartAnswer()}});
    DeviceEngine engine(rig.engineOptions(c.mover));

    ASSERT_EQ(awaitVoid(engine.startSimulation(rig.udid(), 48.8566, 2.3522)), std::nullopt)
        << engine.session().state().sessionLog.toStdString();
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

INSTANTIATE_TEST_SUITE_P(Cases, DeviceEngineRefusedStop, ::testing::ValuesIn(RealMoverRig::unconfirmedStops()),
                         RealMoverRig::unconfirmedStopName);

// The engine's waits for a stopping mover may run out while the phone is slow to answer: the mover, which stops
// waiting for the pending position on the interrupt and sends the stop at once, is left to finish its stop. A kill
// at the end of the waits would leave the phone on the simulated position.
TEST(DeviceEngineEndToEnd, AStopWhileAPositionIsPendingLetsTheMoverStopThePhone)
{
    SlowPhoneRig slow;
    RealMoverRig& rig = slow.rig;
    ASSERT_TRUE(rig.phone.started()) << rig.phone.startupError();
    rig.fakes.setDeviceTool({{"tunnel start", rig.tunnelStartAnswer()}});
    const DeviceEngineOptions options = slow.options();
    DeviceEngine engine(options);

    ASSERT_EQ(awaitVoid(engine.startSimulation(rig.udid(), 48.8566, 2.3522)), std::nullopt)
        << engine.session().state().sessionLog.toStdString();
    ASSERT_TRUE(phoneReports(rig.phone, {"dtx_location_call", "48.8566"}));
    EXPECT_TRUE(engine.writeLive(51.5007, -0.1246));
    ASSERT_TRUE(phoneReports(rig.phone, {"dtx_location_call", "51.5007"}));
    const auto ending = watchEnding(engine.session().state().holder);

    const auto stopped = inBackground(engine.stopSimulation());
    ASSERT_TRUE(phoneReports(rig.phone, {"dtx_stop"})); // sent without waiting for the position's answer
    slow.clock->advance(options.timings.stopInterruptWait);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slow.clock->armed(options.timings.stopTerminateWait) == 1; }, 30'000));
    slow.clock->advance(options.timings.stopTerminateWait);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped->done; }, 30'000));
    EXPECT_EQ(stopped->value, false); // the engine stopped waiting before the phone answered the stop

    ASSERT_TRUE(QTest::qWaitFor([&] { return ending->ended; }, 30'000));
    EXPECT_EQ(ending->status, QProcess::NormalExit);
    EXPECT_EQ(ending->code, 0); // the phone confirmed the stop
    awaitVoid(engine.shutdown());
    const auto report = rig.phone.finish();
    EXPECT_TRUE(report.deviations.empty()) << (report.deviations.empty() ? "" : report.deviations.front());
    EXPECT_EQ(report.eventsWith({"\"dtx_stop_answered\""}).size(), 1u);
}

// No confirmation in time because the phone is slow: the interrupted mover stops the phone by itself, and is not
// killed for taking its bounded time.
TEST(DeviceEngineEndToEnd, AConfirmationTimeOutLetsTheMoverStopThePhone)
{
    SlowPhoneRig slow;
    RealMoverRig& rig = slow.rig;
    ASSERT_TRUE(rig.phone.started()) << rig.phone.startupError();
    rig.fakes.setDeviceTool({{"tunnel start", rig.tunnelStartAnswer()}});
    const DeviceEngineOptions options = slow.options();
    DeviceEngine engine(options);

    const auto started = inBackground(engine.startSimulation(rig.udid(), 48.8566, 2.3522));
    ASSERT_TRUE(phoneReports(rig.phone, {"dtx_location_call", "48.8566"}));
    const auto ending = watchEnding(engine.session().state().holder);
    slow.clock->advance(options.timings.confirmWait);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started->done; }, 30'000));
    EXPECT_TRUE(started->error);
    ASSERT_TRUE(phoneReports(rig.phone, {"dtx_stop"}));
    // Every wait of the engine runs out meanwhile; only a hung mover's guard would come later.
    slow.clock->advance(options.timings.stopInterruptWait + options.timings.stopTerminateWait +
                        options.timings.killGrace);

    ASSERT_TRUE(QTest::qWaitFor([&] { return ending->ended; }, 30'000));
    EXPECT_EQ(ending->status, QProcess::NormalExit);
    EXPECT_EQ(ending->code, 0);
    awaitVoid(engine.shutdown());
    const auto report = rig.phone.finish();
    EXPECT_TRUE(report.deviations.empty()) << (report.deviations.empty() ? "" : report.deviations.front());
    EXPECT_EQ(report.eventsWith({"\"dtx_stop_answered\""}).size(), 1u);
}
