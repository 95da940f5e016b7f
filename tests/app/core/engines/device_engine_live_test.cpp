// The live session against the fake mover and the fake device tool: start, confirmation, later positions,
// failures, the retry on a fresh tunnel, health, and the stop sequence.
#include "app/core/engines/device_engine.h"
#include "app/core/engines/process_runner.h"
#include "support/iphone_fakes.h"
#include "support/manual_clock.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>
#include <signal.h>

using namespace quillo;
using namespace quillo::testing;

namespace {

const QJsonObject phoneTunnel{{"udid", "u1"}, {"address", "fd00::1"}, {"rsdPort", 58783}, {"userspaceTunPort", 61000}};

class LiveSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A tunnel is already listening on both information ports, so starts go straight to the mover.
        registerTunnel(28100, phoneTunnel);
        registerTunnel(28110, phoneTunnel);
    }

    void registerTunnel(int port, const QJsonObject& endpoint)
    {
        QFile file(QDir(fakes.path()).filePath(QStringLiteral("tunnel-%1.json").arg(port)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(QJsonArray{endpoint}).toJson(QJsonDocument::Compact));
    }

    QStringList moverEvents(const QString& event, const QString& field) const
    {
        QStringList values;
        for (const QJsonObject& entry : IphoneFakes::events(fakes.moverLog(), event)) {
            values << entry[field].toString();
        }
        return values;
    }

    int moverStarts() const { return IphoneFakes::events(fakes.moverLog(), "start").size(); }

    static QString failureLine(const QString& message)
    {
        return QStringLiteral(R"({"level":"ERROR","msg":"%1"})").arg(message);
    }

    // The fakes on a clock that moves only when the test moves it: no wait for a confirmation or a stop runs
    // out by itself.
    DeviceEngineOptions options(bool withMover = true) const
    {
        DeviceEngineOptions options = fakes.options(withMover);
        options.clock = clock;
        return options;
    }

    // Waits until the mover has recorded this many signals (the engine is then waiting on the clock).
    bool signalsRecorded(int count) const
    {
        return QTest::qWaitFor([&] { return moverEvents("signal", "signal").size() >= count; }, 30'000);
    }

    // A stop of a mover that does not end on SIGINT: once the interrupt has been recorded, the wait for it runs out
    // and SIGTERM follows. For a mover that outlasts that too, the wait after it runs out as well; the engine then
    // stops waiting and leaves the mover to finish. One that ends on SIGTERM ends by itself.
    bool stopStubbornMover(DeviceEngine& engine, bool outlastsTermination, std::optional<bool>* confirmed = nullptr)
    {
        const int before = moverEvents("signal", "signal").size();
        const auto stopped = inBackground(engine.stopSimulation());
        if (!signalsRecorded(before + 1)) {
            return false;
        }
        clock->advance(IphoneFakes::shortTimings().stopInterruptWait);
        if (!signalsRecorded(before + 2)) {
            return false;
        }
        if (outlastsTermination) {
            clock->advance(IphoneFakes::shortTimings().stopTerminateWait);
        }
        if (!QTest::qWaitFor([&] { return stopped->done; }, 30'000)) {
            return false;
        }
        if (confirmed) {
            *confirmed = stopped->value;
        }
        return true;
    }

    IphoneFakes fakes;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

} // namespace

TEST_F(LiveSession, AConfirmedStartKeepsTheInputOpenForLaterPositions)
{
    DeviceEngine engine(options());
    ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 48.8566, 2.3522)), std::nullopt);
    EXPECT_TRUE(engine.health().alive);
    EXPECT_TRUE(engine.liveChannelOpen());
    EXPECT_EQ(IphoneFakes::events(fakes.moverLog(), "start")[0]["argv"].toArray(),
              (QJsonArray{"--udid=u1", "--address=fd00::1", "--rsd-port=58783", "--userspace-port=61000",
                          "--userspace-host=127.0.0.1"}));

    EXPECT_TRUE(engine.writeLive(-33.8688197, 151.2092955));
    ASSERT_TRUE(QTest::qWaitFor([&] { return moverEvents("line", "text").size() == 2; }, 30'000));
    EXPECT_EQ(moverEvents("line", "text"), (QStringList{"48.8566000 2.3522000", "-33.8688197 151.2092955"}));

    QPointer<QProcess> mover = engine.session().state().holder;
    EXPECT_TRUE(QCoro::waitFor(engine.stopSimulation())); // the mover confirmed the stop
    EXPECT_FALSE(isRunning(mover));
    EXPECT_FALSE(moverEvents("signal", "signal").contains("SIGTERM")); // input closed and an interrupt sufficed
    const EngineHealth health = engine.health();
    EXPECT_FALSE(health.alive);
    EXPECT_FALSE(health.droppedUnexpectedly);
    EXPECT_FALSE(engine.writeLive(1, 2));
}

TEST_F(LiveSession, AFailureLineBeforeTheConfirmationEndsTheStartAtOnce)
{
    fakes.setMover({{"failure", failureLine("no such device")}});
    DeviceEngine engine(options());
    EXPECT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), EngineError::failed("no such device"));
    EXPECT_EQ(clock->now(), std::chrono::milliseconds(0)); // without waiting for the confirmation
    EXPECT_EQ(moverStarts(), 1);                           // nothing in it points at the tunnel: no second attempt
    EXPECT_FALSE(engine.liveChannelOpen());
    EXPECT_EQ(engine.session().state().holder, nullptr);
}

// A mover that floods its output (here a megabyte without a line feed before its confirmation) keeps only the
// end of its log; the confirmation still counts.
TEST_F(LiveSession, AFloodingMoverKeepsOnlyTheEndOfItsLog)
{
    fakes.setMover({{"startLines", QJsonArray{QString(1'000'000, QLatin1Char('x'))}}});
    DeviceEngine engine(options());
    ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), std::nullopt);
    EXPECT_LE(engine.session().state().sessionLog.size(), childOutputLimit);
    EXPECT_LE(engine.session().state().pendingLine.size(), childOutputLimit);
    EXPECT_TRUE(engine.session().state().sessionLog.contains(QLatin1String("Channel open LocationSimulation\n")));
    QCoro::waitFor(engine.stopSimulation());
}

TEST_F(LiveSession, AMoverThatEndsSilentlyFailsWithTheGenericText)
{
    fakes.setMover({{"confirm", false}, {"applied", false}, {"exitAfterLines", 1}, {"exitCode", 1}});
    DeviceEngine engine(options());
    EXPECT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)),
              EngineError::failed("The iPhone could not complete the request."));
}

TEST_F(LiveSession, NoConfirmationInTimeInterruptsThenTerminates)
{
    fakes.setMover({{"confirmText", "Channel open Elsewhere"}, {"ignore", QJsonArray{"SIGINT"}}});
    DeviceEngine engine(options());
    const auto started = inBackground(engine.startSimulation("u1", 1, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.session().state().technical().contains("applied"); }, 30'000));
    EXPECT_FALSE(started->done); // the answer is no confirmation: still waiting for one
    clock->advance(IphoneFakes::shortTimings().confirmWait);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started->done; }, 30'000));
    const auto error = started->error;
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), "Channel open Elsewhere applied 1.0000000 2.0000000");
    ASSERT_TRUE(QTest::qWaitFor([&] { return moverEvents("signal", "signal").size() == 2; }, 30'000));
    EXPECT_EQ(moverEvents("signal", "signal"), (QStringList{"SIGINT", "SIGTERM"}));
    EXPECT_FALSE(engine.health().droppedUnexpectedly);
}

TEST_F(LiveSession, AFailurePointingAtTheTunnelEarnsOneRetryOnTheOtherPort)
{
    fakes.setMover(
        {{"attempts", QJsonArray{QJsonObject{{"failure", failureLine("ConnectUserSpaceTunnel: failed to dial")},
                                             {"failureExit", 1}},
                                 QJsonObject{}}}});
    DeviceEngine engine(options());
    EXPECT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), std::nullopt);
    EXPECT_EQ(moverStarts(), 2);
    EXPECT_EQ(engine.tunnel().port(), 28110);
    awaitVoid(engine.shutdown());
}

TEST_F(LiveSession, ThereIsNeverAThirdAttempt)
{
    fakes.setMover(
        {{"attempts",
          QJsonArray{QJsonObject{{"failure", failureLine("RSD handshake failed")}, {"failureExit", 1}},
                     QJsonObject{{"failure", failureLine("HTTP2 stream reset")}, {"failureExit", 1}}, QJsonObject{}}}});
    DeviceEngine engine(options());
    EXPECT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), EngineError::failed("HTTP2 stream reset"));
    EXPECT_EQ(moverStarts(), 2);
}

TEST_F(LiveSession, AFailureAfterTheConfirmationIsKeptButDoesNotEndTheSession)
{
    fakes.setMover(
        {{"sayAfterLines", QJsonObject{{"2", QJsonArray{failureLine("first slip"), failureLine("second slip")}}}}});
    DeviceEngine engine(options());
    ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), std::nullopt);
    EXPECT_TRUE(engine.writeLive(3, 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.session().state().failure.isEmpty(); }, 30'000));
    // Both slips read: the second one had its chance to replace the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.session().state().sessionLog.contains("second slip"); }, 30'000));
    const EngineHealth health = engine.health();
    EXPECT_TRUE(health.alive);
    EXPECT_EQ(health.technical, "first slip");
    QCoro::waitFor(engine.stopSimulation());
}

TEST_F(LiveSession, AMoverThatExitsAfterConfirmingCountsAsDropped)
{
    fakes.setMover({{"exitAfterLines", 2}});
    DeviceEngine engine(options());
    ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), std::nullopt);
    EXPECT_TRUE(engine.writeLive(3, 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.health().droppedUnexpectedly; }, 30'000));
    EngineHealth health = engine.health();
    EXPECT_FALSE(health.alive);
    EXPECT_TRUE(health.confirmed);
    EXPECT_FALSE(engine.writeLive(5, 6)); // the input closed with the process
    EXPECT_FALSE(engine.liveChannelOpen());

    EXPECT_FALSE(QCoro::waitFor(engine.stopSimulation())); // nothing left to confirm it
    EXPECT_FALSE(engine.health().droppedUnexpectedly);
}

TEST_F(LiveSession, ThePhoneEndingTheChannelCountsAsDroppedWithTheMoversFailure)
{
    // The mover reports the lost connection with its failure line and exits 1.
    fakes.setMover({{"dropAfterLines", 2}});
    DeviceEngine engine(options());
    ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), std::nullopt);
    EXPECT_TRUE(engine.writeLive(3, 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.health().droppedUnexpectedly; }, 30'000));
    const EngineHealth health = engine.health();
    EXPECT_FALSE(health.alive);
    EXPECT_EQ(health.technical, "location simulation connection lost: EOF");
    EXPECT_FALSE(engine.liveChannelOpen());
    EXPECT_FALSE(engine.writeLive(5, 6));
    QCoro::waitFor(engine.stopSimulation());
    EXPECT_FALSE(engine.health().droppedUnexpectedly);
}

TEST_F(LiveSession, AFailedRestartAfterADropLeavesTheChannelReportedAsDropped)
{
    fakes.setMover(
        {{"attempts", QJsonArray{QJsonObject{{"exitAfterLines", 2}},
                                 QJsonObject{{"failure", failureLine("device locked")}, {"failureExit", 1}}}}});
    DeviceEngine engine(options());
    ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), std::nullopt);
    EXPECT_TRUE(engine.writeLive(3, 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.health().droppedUnexpectedly; }, 30'000));

    EXPECT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), EngineError::failed("device locked"));
    const EngineHealth health = engine.health();
    EXPECT_FALSE(health.alive);
    EXPECT_TRUE(health.droppedUnexpectedly); // the clock can try again, or give the session up
    EXPECT_EQ(health.technical, "device locked");

    QCoro::waitFor(engine.stopSimulation());
    EXPECT_FALSE(engine.health().droppedUnexpectedly);
}

TEST_F(LiveSession, AFreshStartThatFailsIsNotADrop)
{
    fakes.setMover({{"failure", failureLine("device locked")}, {"failureExit", 1}});
    DeviceEngine engine(options());
    EXPECT_TRUE(awaitVoid(engine.startSimulation("u1", 1, 2)));
    EXPECT_FALSE(engine.health().droppedUnexpectedly);
}

TEST_F(LiveSession, StoppingAStubbornMoverInterruptsThenTerminates)
{
    fakes.setMover({{"ignore", QJsonArray{"SIGINT"}}, {"hangOnEof", true}});
    DeviceEngine engine(options());
    ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), std::nullopt);
    QPointer<QProcess> mover = engine.session().state().holder;
    ASSERT_TRUE(stopStubbornMover(engine, false));
    EXPECT_FALSE(isRunning(mover));
    EXPECT_EQ(moverEvents("signal", "signal"), (QStringList{"SIGINT", "SIGTERM"}));
    EXPECT_EQ(engine.session().state().holder, nullptr);
    EXPECT_TRUE(engine.session().state().ended);
}

namespace {

struct StopCase {
    const char* name;
    QJsonObject mover;
    bool confirmed;
    QString technical; // the health's technical text after a stop that was not confirmed
    bool terminated;   // the engine had to send SIGTERM
    bool outlasting;   // and the mover still ran when the engine's last wait ran out
};

const QString stopFailed = QStringLiteral("StopSimulateLocation: failed to stop the simulated location: ");
const QString notConfirmed = QStringLiteral("The iPhone did not confirm that the simulated location was stopped.");

class LiveStop : public LiveSession, public ::testing::WithParamInterface<StopCase> {};

} // namespace

// Only a mover that exits 0 once its input is closed and the interrupt sent has confirmed the stop; otherwise the
// phone may still report the simulated position, and the health's technical text says why.
TEST_P(LiveStop, IsConfirmedOnlyByTheMoversCleanExit)
{
    const StopCase& c = GetParam();
    fakes.setMover(c.mover);
    DeviceEngine engine(options());
    ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), std::nullopt);
    // The engine's waits run out only where the mover never ends by itself.
    std::optional<bool> confirmed;
    if (c.terminated) {
        ASSERT_TRUE(stopStubbornMover(engine, c.outlasting, &confirmed));
    } else {
        confirmed = QCoro::waitFor(engine.stopSimulation());
    }
    EXPECT_EQ(confirmed, c.confirmed);
    const EngineHealth health = engine.health();
    EXPECT_FALSE(health.alive);
    EXPECT_FALSE(health.droppedUnexpectedly);
    if (!c.confirmed) {
        EXPECT_EQ(health.technical, c.technical);
    }
    EXPECT_EQ(moverEvents("signal", "signal").contains("SIGTERM"), c.terminated);
    if (c.outlasting) {
        // Still stopping the phone: left to finish its stop, which ends by itself (no kill cuts it short).
        ASSERT_TRUE(QTest::qWaitFor([&] { return !moverEvents("exit", "event").isEmpty(); }, 30'000));
        EXPECT_EQ(IphoneFakes::events(fakes.moverLog(), "exit")[0]["status"].toInt(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiveStop,
    ::testing::Values(
        StopCase{"Confirmed", {}, true, QString(), false, false},
        StopCase{"Refused",
                 {{"stop", "refuse"}},
                 false,
                 stopFailed + "failed invoking method 'stopLocationSimulation' with error: Device locked (Error code: "
                              "5, Domain: X)",
                 false,
                 false},
        StopCase{"Unanswered",
                 {{"stop", "ignore"}, {"stopWait", 0.1}},
                 false,
                 stopFailed + "Timed out waiting for response for message:2 channel:1",
                 false,
                 false},
        // Still waiting for the phone when the engine's waits end: terminated, then left to finish its stop.
        StopCase{"OutlastingTheWait",
                 {{"stop", "ignore"}, {"stopAfterSignals", 2}, {"stopWait", 1}},
                 false,
                 notConfirmed,
                 true,
                 true},
        // A clean exit after the termination is no confirmation: the engine had stopped waiting for one.
        StopCase{"StoppingOnlyWhenTerminated",
                 {{"ignore", QJsonArray{"SIGINT"}}, {"hangOnEof", true}},
                 false,
                 notConfirmed,
                 true,
                 false}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// A mover that ignores both signals and never ends its stop has hung: once the engine has stopped waiting it is
// left alone until its guard falls due, and only then killed.
TEST_F(LiveSession, AHungMoverIsKilledOnlyByItsGuard)
{
    fakes.setMover({{"ignore", QJsonArray{"SIGINT", "SIGTERM"}}, {"hangOnEof", true}});
    DeviceEngine engine(options());
    ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), std::nullopt);
    QPointer<QProcess> mover = engine.session().state().holder;
    const auto pid = static_cast<pid_t>(mover->processId());
    std::optional<bool> confirmed;
    ASSERT_TRUE(stopStubbornMover(engine, true, &confirmed));
    EXPECT_EQ(confirmed, false);
    const auto timings = IphoneFakes::shortTimings();
    clock->advance(timings.hungSessionGuard - timings.stopInterruptWait - timings.stopTerminateWait -
                   std::chrono::milliseconds(1));
    // Still alive just before the guard: it records one more interrupt.
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    ASSERT_TRUE(signalsRecorded(3));
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isRunning(mover); }, 30'000));
}

// The engine going (the app ending) while its mover still stops the phone: the mover is asked to stop and left
// to finish; destroying its process object must not kill it.
TEST_F(LiveSession, AnEngineThatGoesLetsItsStoppingMoverFinish)
{
    fakes.setMover({{"stop", "ignore"}, {"stopWait", 1}});
    {
        DeviceEngine engine(options());
        ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), std::nullopt);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !moverEvents("exit", "event").isEmpty(); }, 30'000));
    EXPECT_EQ(IphoneFakes::events(fakes.moverLog(), "exit")[0]["status"].toInt(), 1); // its stop ran to its end
    EXPECT_EQ(moverEvents("signal", "signal"), QStringList{"SIGINT"});
}

// A mover still stopping the phone when the engine's waits for it ran out needs the tunnel until it ends: the
// shutdown ends the tunnel only after it.
TEST_F(LiveSession, ShutdownKeepsTheTunnelUntilAStoppingMoverHasEnded)
{
    QFile::remove(QDir(fakes.path()).filePath(QStringLiteral("tunnel-28100.json")));
    QFile::remove(QDir(fakes.path()).filePath(QStringLiteral("tunnel-28110.json")));
    QJsonObject endpoint = phoneTunnel;
    endpoint.remove("udid");
    fakes.setDeviceTool({{"tunnel start", QJsonObject{{"tunnel", endpoint}}}});
    fakes.setMover({{"stop", "ignore"}, {"stopAfterSignals", 2}, {"stopWait", 1}});
    DeviceEngine engine(options());
    ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), std::nullopt);
    ASSERT_TRUE(isRunning(engine.tunnel().process()));
    QPointer<QProcess> mover = engine.session().state().holder;
    qsizetype tunnelSignalsWhenTheMoverEnded = -1;
    QObject::connect(mover, &QProcess::finished, [&] {
        tunnelSignalsWhenTheMoverEnded = IphoneFakes::events(fakes.deviceToolLog(), "signal").size();
    });
    std::optional<bool> confirmed;
    ASSERT_TRUE(stopStubbornMover(engine, true, &confirmed));
    EXPECT_EQ(confirmed, false); // the engine stopped waiting, the mover goes on stopping

    ASSERT_EQ(awaitVoid(engine.shutdown()), std::nullopt);
    EXPECT_EQ(tunnelSignalsWhenTheMoverEnded, 0);
    EXPECT_EQ(IphoneFakes::events(fakes.moverLog(), "exit").size(), 1u);
    const auto tunnelSignals = IphoneFakes::events(fakes.deviceToolLog(), "signal");
    ASSERT_EQ(tunnelSignals.size(), 1);
    EXPECT_EQ(tunnelSignals[0]["signal"].toString(), "SIGINT");
}

// Two movers never work on the phone at once: a start waits until a mover still stopping it has ended, so that
// mover's stop cannot land on the new session.
TEST_F(LiveSession, AStartWaitsForAMoverStillStoppingThePhone)
{
    fakes.setMover({{"attempts", QJsonArray{QJsonObject{{"stop", "ignore"}, {"stopAfterSignals", 2}, {"stopWait", 1}},
                                            QJsonObject{}}}});
    DeviceEngine engine(options());
    ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), std::nullopt);
    ASSERT_TRUE(stopStubbornMover(engine, true));
    ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 3, 4)), std::nullopt);
    QStringList order;
    for (const QJsonObject& entry : fakes.moverLog()) {
        const QString event = entry["event"].toString();
        if (event == "start" || event == "exit") {
            order << event;
        }
    }
    EXPECT_EQ(order, (QStringList{"start", "exit", "start"}));
    QCoro::waitFor(engine.stopSimulation());
}

TEST_F(LiveSession, StoppingWithoutASessionOnlyRecordsTheRequest)
{
    DeviceEngine engine(options());
    EXPECT_FALSE(QCoro::waitFor(engine.stopSimulation()));
    EXPECT_TRUE(engine.session().state().intentional);
    EXPECT_FALSE(engine.session().state().ended);
    EXPECT_TRUE(fakes.moverLog().isEmpty());
}

TEST_F(LiveSession, AnEndpointWithoutAUserspacePortCannotCarryTheMover)
{
    QJsonObject endpoint = phoneTunnel;
    endpoint.remove("userspaceTunPort");
    registerTunnel(28100, endpoint);
    registerTunnel(28110, endpoint);
    DeviceEngine engine(options());
    EXPECT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)),
              EngineError::failed("The developer connection did not include a tunnel address."));
    EXPECT_EQ(moverStarts(), 0);
}

TEST_F(LiveSession, WithoutAMoverTheDeviceToolHoldsOneFixedLocation)
{
    fakes.setDeviceTool(
        {{"setlocation", QJsonObject{{"lines", QJsonArray{"Channel open LocationSimulation"}}, {"hang", true}}}});
    DeviceEngine engine(options(false));
    ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 48.8566, -2.5)), std::nullopt);
    QJsonArray setlocation;
    for (const QJsonObject& run : IphoneFakes::events(fakes.deviceToolLog(), "run")) {
        if (run["command"].toString() == "setlocation") {
            setlocation = run["argv"].toArray();
        }
    }
    EXPECT_EQ(setlocation, (QJsonArray{"-v", "setlocation", "--lat=48.8566000", "--lon=-2.5000000", "--udid=u1",
                                       "--tunnel-info-port=28100", "--address=fd00::1", "--rsd-port=58783",
                                       "--userspace-port=61000"}));
    EXPECT_TRUE(engine.health().alive);
    EXPECT_FALSE(engine.writeLive(1, 2)); // every later position needs a full start
    QCoro::waitFor(engine.stopSimulation());
    EXPECT_FALSE(engine.health().alive);
}

namespace {

// A start left running in the background; its outcome lands in the two fields.
QCoro::Task<> startInBackground(DeviceEngine& engine, double latitude, std::optional<EngineError>* failure, bool* done)
{
    try {
        co_await engine.startSimulation("u1", latitude, 2);
    } catch (const EngineError& error) {
        *failure = error;
    }
    *done = true;
}

} // namespace

TEST_F(LiveSession, AStartOvertakenByANewerOneLeavesTheNewerSessionIntact)
{
    // The first mover never confirms and never ends by itself, so the second start's stop takes its time.
    fakes.setMover({{"attempts", QJsonArray{QJsonObject{{"confirm", false},
                                                        {"applied", false},
                                                        {"ignore", QJsonArray{"SIGINT", "SIGTERM"}},
                                                        {"hangOnEof", true}},
                                            QJsonObject{}}}});
    DeviceEngine engine(options());
    std::optional<EngineError> firstFailure;
    bool firstDone = false;
    QCoro::Task<> first = startInBackground(engine, 1, &firstFailure, &firstDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return moverEvents("line", "text").size() == 1; }, 30'000));

    // The newer start asks the first mover to stop: interrupt, then terminate once the wait for it ran out. The
    // first mover outlasts the wait after that too: hung, it is ended by its guard, and only then the newer start
    // goes on.
    const auto timings = IphoneFakes::shortTimings();
    const auto newer = inBackground(engine.startSimulation("u1", 5, 6));
    ASSERT_TRUE(signalsRecorded(1));
    clock->advance(timings.stopInterruptWait);
    ASSERT_TRUE(signalsRecorded(2));
    clock->advance(timings.stopTerminateWait);
    clock->advance(timings.hungSessionGuard - timings.stopInterruptWait - timings.stopTerminateWait);
    ASSERT_TRUE(QTest::qWaitFor([&] { return newer->done; }, 30'000));
    ASSERT_EQ(newer->error, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone; }, 30'000));
    EXPECT_EQ(firstFailure, EngineError::failed("The location change was interrupted by a newer request."));

    // The first start's end neither cleared the newer holder nor closed its input.
    EXPECT_TRUE(engine.health().alive);
    EXPECT_TRUE(engine.liveChannelOpen());
    EXPECT_TRUE(engine.writeLive(7, 8));
    ASSERT_TRUE(QTest::qWaitFor([&] { return moverEvents("line", "text").contains("7.0000000 8.0000000"); }, 30'000));
    QCoro::waitFor(engine.stopSimulation());
    EXPECT_FALSE(engine.health().alive);
}

TEST_F(LiveSession, AStopDuringARestartIsNotReportedAsADrop)
{
    fakes.setMover({{"attempts", QJsonArray{QJsonObject{{"exitAfterLines", 2}},
                                            QJsonObject{{"confirm", false}, {"applied", false}}}}});
    DeviceEngine engine(options());
    ASSERT_EQ(awaitVoid(engine.startSimulation("u1", 1, 2)), std::nullopt);
    EXPECT_TRUE(engine.writeLive(3, 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.health().droppedUnexpectedly; }, 30'000));

    std::optional<EngineError> restartFailure;
    bool restartDone = false;
    QCoro::Task<> restart = startInBackground(engine, 1, &restartFailure, &restartDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return moverEvents("line", "text").size() == 3; }, 30'000));
    QCoro::waitFor(engine.stopSimulation());
    ASSERT_TRUE(QTest::qWaitFor([&] { return restartDone; }, 30'000));

    EXPECT_TRUE(restartFailure.has_value());
    const EngineHealth health = engine.health();
    EXPECT_FALSE(health.alive);
    EXPECT_FALSE(health.droppedUnexpectedly); // the stop was asked for: no recovery may follow it
}
