// The developer tunnel: reuse, start, reported port, recycle, against the fake device tool.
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

// Endpoint the fake tool reports for a tunnel it starts. Tests copy it and add a "udid" where a
// registered listing has to name the phone.
const QJsonObject tunnelEndpoint{{"address", "fd00::1"}, {"rsdPort", 58783}, {"userspaceTunPort", 61000}};

// Each test gets its own IphoneFakes and builds a DeviceEngine from fakes.options(). The fake
// tool's event log and any registered tunnel files therefore come from that one instance.
class Tunnel : public ::testing::Test {
protected:
    // Gathers the argv of every "run" event the fake device tool logged for this command, in the
    // order they were logged. Tests use it to assert which invocations happened and with which
    // flags. The array is empty when the command never ran.
    QJsonArray toolArgs(const QString& command) const
    {
        QJsonArray all;
        for (const QJsonObject& run : IphoneFakes::events(fakes.deviceToolLog(), "run")) {
            if (run["command"].toString() == command) {
                all.append(run["argv"]);
            }
        }
        return all;
    }

    // Writes tunnel-<port>.json into the fakes' folder, holding a one-element JSON array with the
    // endpoint. This is a tunnel already listening on that info port before any engine exists.
    void registerTunnel(int port, const QJsonObject& endpoint)
    {
        QFile file(QDir(fakes.path()).filePath(QStringLiteral("tunnel-%1.json").arg(port)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonArray{endpoint}).toJson(QJsonDocument::Compact));
    }

    IphoneFakes fakes;
};

} // namespace

// The file registered for 28100 answers the very first "tunnel ls", made on that port. So ensure
// returns that endpoint with infoPort 28100 and never runs "tunnel start".
TEST_F(Tunnel, ATunnelAlreadyListeningIsUsedAndNoneIsStarted)
{
    QJsonObject endpoint = tunnelEndpoint;
    endpoint["udid"] = "u1";
    registerTunnel(28100, endpoint);
    DeviceEngine engine(fakes.options());
    const auto result = await(engine.tunnel().ensure("u1"));
    ASSERT_TRUE(result.value) << result.error->description().toStdString();
    EXPECT_EQ(*result.value, (TunnelEndpoint{28100, "fd00::1", 58783, 61000}));
    EXPECT_EQ(engine.tunnel().infoPort(), 28100);
    EXPECT_TRUE(toolArgs("tunnel start").isEmpty());
    EXPECT_EQ(toolArgs("tunnel ls"), (QJsonArray{QJsonValue(QJsonArray{"tunnel", "ls", "--tunnel-info-port=28100"})}));
}

TEST_F(Tunnel, AStartedTunnelReportingAnotherPortIsQueriedThereFromThenOn)
{
    // The started fake prints a JSON log line carrying tunnelInfoPort 28110 and serves its listing
    // on that port, not on the 28100 it was started with.
    fakes.setDeviceTool(
        {{"tunnel start", QJsonObject{{"lines", QJsonArray{R"({"level":"INFO","msg":"up","tunnelInfoPort":28110})"}},
                                      {"reportPort", 28110},
                                      {"tunnel", tunnelEndpoint}}}});
    DeviceEngine engine(fakes.options());
    const auto first = await(engine.tunnel().ensure("u1"));
    ASSERT_TRUE(first.value) << first.error->description().toStdString();
    EXPECT_EQ(*first.value, (TunnelEndpoint{28110, "fd00::1", 58783, 61000}));
    // The start is asked for the default port 28100, and the endpoint still comes back with the
    // 28110 it reported.
    EXPECT_EQ(toolArgs("tunnel start"), (QJsonArray{QJsonValue(QJsonArray{"tunnel", "start", "--userspace", "--udid=u1",
                                                                          "--tunnel-info-port=28100"})}));

    // The second ensure looks the tunnel up on 28110, finds it and starts nothing new.
    const auto second = await(engine.tunnel().ensure("u1"));
    ASSERT_TRUE(second.value);
    EXPECT_EQ(second.value->infoPort, 28110);
    const QJsonArray lookups = toolArgs("tunnel ls");
    EXPECT_EQ(lookups.last().toArray().last().toString(), "--tunnel-info-port=28110");
    EXPECT_EQ(toolArgs("tunnel start").size(), 1); // reused
    // Stops the fake tunnel the engine started.
    awaitVoid(engine.shutdown());
}

TEST_F(Tunnel, NegotiatedBeforeListedKeepsLooking)
{
    // The fake announces negotiation before any endpoint is listed, and only registers one after
    // three lookups. Ensure must go on polling "tunnel ls" instead of settling on the
    // announcement.
    fakes.setDeviceTool(
        {{"tunnel start",
          QJsonObject{{"negotiatedFirst", true}, {"registerAfterLookups", 3}, {"tunnel", tunnelEndpoint}}}});
    DeviceEngine engine(fakes.options());
    const auto result = await(engine.tunnel().ensure("u1"));
    ASSERT_TRUE(result.value) << result.error->description().toStdString();
    EXPECT_EQ(result.value->rsdPort, 58783);
    EXPECT_GE(toolArgs("tunnel ls").size(), 3); // the first lookup, and at least two polls
    awaitVoid(engine.shutdown());
}

// A tunnel that floods its output (here a megabyte without a line feed before it comes up) is read as it comes
// and kept to its last characters; what it says last still counts.
TEST_F(Tunnel, AFloodingTunnelKeepsOnlyTheEndOfItsOutput)
{
    // A million 'x' characters without a line feed come before the fake's negotiation message.
    fakes.setDeviceTool(
        {{"tunnel start", QJsonObject{{"output", QString(1'000'000, QLatin1Char('x'))}, {"tunnel", tunnelEndpoint}}}});
    DeviceEngine engine(fakes.options());
    const auto result = await(engine.tunnel().ensure("u1"));
    ASSERT_TRUE(result.value) << result.error->description().toStdString();
    // childOutputLimit bounds what is kept, so only the tail of the flood and the message after it
    // can survive.
    EXPECT_LE(engine.tunnel().output().size(), childOutputLimit);
    EXPECT_TRUE(engine.tunnel().output().contains(QLatin1String("userspace tunnel negotiated")));
    awaitVoid(engine.shutdown());
}

// The fake writes one error line and exits with status 1 right away. Ensure fails with the
// condensed text: msg and err joined by a space, with the phone identifier replaced by "this
// iPhone".
TEST_F(Tunnel, ATunnelThatEndsEarlyFailsWithItsCondensedOutput)
{
    fakes.setDeviceTool(
        {{"tunnel start", QJsonObject{{"lines", QJsonArray{R"({"level":"ERROR","msg":"could not start tunnel",)"
                                                           R"("err":"device 00008110-001A2B3C4D5E6F70 not paired"})"}},
                                      {"negotiated", false},
                                      {"exitAfter", 0},
                                      {"exit", 1}}}});
    DeviceEngine engine(fakes.options());
    EXPECT_EQ(await(engine.tunnel().ensure("u1")).error,
              EngineError::failed("could not start tunnel device this iPhone not paired"));
}

// On a ManualClock the tunnelReady wait only runs out when the test moves the clock. After the
// time-out the tunnel process is left running, and only shutdown stops it.
TEST_F(Tunnel, NoEndpointInTimeIsATimeOutAndTheTunnelIsKept)
{
    // With "negotiated" false the fake never reports an endpoint.
    fakes.setDeviceTool({{"tunnel start", QJsonObject{{"negotiated", false}}}});
    DeviceEngineOptions options = fakes.options();
    const auto clock = std::make_shared<ManualClock>();
    options.clock = clock;
    DeviceEngine engine(options);
    // inBackground lets the test read done and error while the ensure is still waiting.
    const auto ensured = inBackground(engine.tunnel().ensure("u1"));
    // The tunnel runs and handles signals, but never reports an endpoint: the wait for one runs out.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !IphoneFakes::events(fakes.deviceToolLog(), "listening").isEmpty(); }, 30'000));
    // Real time passing does not end the wait; only the manual clock does.
    EXPECT_FALSE(ensured->done);
    // Advancing by exactly tunnelReady is enough for the wait to fall due.
    clock->advance(options.timings.tunnelReady);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ensured->done; }, 30'000));
    EXPECT_EQ(ensured->error, EngineError::timedOut());
    EXPECT_TRUE(isRunning(engine.tunnel().process()));
    awaitVoid(engine.shutdown());
    EXPECT_EQ(engine.tunnel().process(), nullptr);
    const auto received = IphoneFakes::events(fakes.deviceToolLog(), "signal");
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.first()["signal"].toString(), "SIGINT"); // quit asks the tunnel politely first
}

// Recycle stops a running tunnel with SIGTERM and clears both the process and the known info port.
// It also moves the port the next start will use from 28100 to 28110. A second recycle, with
// nothing running, moves it back.
TEST_F(Tunnel, RecycleStopsTheTunnelAndSwitchesBetweenTheTwoPorts)
{
    fakes.setDeviceTool({{"tunnel start", QJsonObject{{"tunnel", tunnelEndpoint}}}});
    DeviceEngine engine(fakes.options());
    ASSERT_TRUE(await(engine.tunnel().ensure("u1")).value);
    // QPointer turns null if the QProcess object is deleted, so the later check never reaches a
    // freed object.
    QPointer<QProcess> tunnel = engine.tunnel().process();
    ASSERT_TRUE(isRunning(tunnel));

    awaitVoid(engine.tunnel().recycle());
    EXPECT_FALSE(isRunning(tunnel));
    EXPECT_EQ(engine.tunnel().process(), nullptr);
    EXPECT_EQ(engine.tunnel().infoPort(), std::nullopt);
    EXPECT_EQ(engine.tunnel().port(), 28110);
    // Shutdown sends SIGINT first, as the time-out test shows; recycle's first signal is SIGTERM.
    EXPECT_EQ(IphoneFakes::events(fakes.deviceToolLog(), "signal").first()["signal"].toString(), "SIGTERM");

    // No tunnel runs now, yet the port still toggles.
    awaitVoid(engine.tunnel().recycle());
    EXPECT_EQ(engine.tunnel().port(), 28100);
}

// Destroying the engine without calling shutdown must still end the tunnel process.
TEST_F(Tunnel, AnEngineGoingAwayTakesItsTunnelWithIt)
{
    fakes.setDeviceTool({{"tunnel start", QJsonObject{{"tunnel", tunnelEndpoint}}}});
    qint64 pid = 0;
    {
        DeviceEngine engine(fakes.options());
        ASSERT_TRUE(await(engine.tunnel().ensure("u1")).value);
        pid = engine.tunnel().process()->processId();
    }
    ASSERT_GT(pid, 0);
    // Signal 0 sends nothing and only asks whether the pid exists. A non-zero result is taken to
    // mean the process is gone.
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0); // no such process any more
}
