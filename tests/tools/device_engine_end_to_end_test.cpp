// The whole iPhone path: DeviceEngine opens a (fake) developer tunnel through the fake device tool, starts the
// real quillo-move, which reaches the fake phone through usbmuxd and the tunnel, moves it twice and stops.
#include "macos/engines/device_engine.h"
#include "support/iphone_fakes.h"
#include "tetherkit/support/fake_phone.h"

#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::testing;
using testsupport::FakePhone;
using testsupport::ScopedEnv;

namespace {

std::vector<std::pair<double, double>> positions(const FakePhone::Report& report)
{
    std::vector<std::pair<double, double>> moved;
    for (const std::string& event : report.eventsWith({"\"dtx_position\""})) {
        const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(event)).object();
        moved.emplace_back(object["latitude"].toDouble(), object["longitude"].toDouble());
    }
    return moved;
}

} // namespace

TEST(DeviceEngineEndToEnd, MovesTheFakePhoneTwiceThroughTheRealMoverAndStops)
{
    // The phone's service discovery lists the instruments hub the mover opens the location channel on.
    FakePhone phone(R"({"services": {"com.apple.instruments.dtservicehub": 53001}})");
    // If the fake phone did not start, its start-up error is printed.
    ASSERT_TRUE(phone.started()) << phone.startupError();
    // The mover reaches usbmuxd through USBMUXD_SOCKET_ADDRESS, which here is the fake phone's
    // usbmux address.
    ScopedEnv mux("USBMUXD_SOCKET_ADDRESS", phone.field("usbmux_address"));
    const QString udid = QString::fromStdString(phone.field("udid"));

    IphoneFakes fakes;
    // The fake device tool answers "tunnel start" with a tunnel at the fake phone's address, RSD
    // port and tunnel port, so the mover's connection through the tunnel lands on the fake phone.
    fakes.setDeviceTool(
        {{"tunnel start",
          QJsonObject{{"lines", QJsonArray{R"({"level":"INFO","msg":"tunnel info server","tunnelInfoPort":{port}})"}},
                      {"tunnel", QJsonObject{{"address", QString::fromStdString(phone.field("address"))},
                                             {"rsdPort", phone.rsdPort()},
                                             {"userspaceTunPort", phone.tunnelPort()}}}}}});
    DeviceEngineOptions options = fakes.options();
    // Generous waits, because a real mover process is started and has to reach the phone before it
    // confirms.
    options.timings.confirmWait = std::chrono::seconds(20);
    options.timings.stopInterruptWait = std::chrono::seconds(6);
    // Overrides the helper search so the engine runs the fake device tool and the freshly built
    // quillo-move.
    options.helperSearch = [] {
        HelperSearch search;
        search.deviceToolOverride = IphoneFakes::deviceToolPath();
        search.moverOverride = QStringLiteral(QUILLO_BIN_DIR "/quillo-move");
        return search;
    };
    DeviceEngine engine(options);

    // nullopt means the start succeeded; on failure the session log is printed to explain why.
    const auto started = awaitVoid(engine.startSimulation(udid, 48.8566, 2.3522));
    ASSERT_EQ(started, std::nullopt) << engine.state().sessionLog.toStdString();
    EXPECT_TRUE(engine.health().alive);
    EXPECT_TRUE(engine.writeLive(51.5007, -0.1246));
    // This waits up to 10 s for the mover to log the second position, written with seven decimals.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return engine.state().sessionLog.contains(QLatin1String("applied 51.5007000 -0.1246000")); }, 10'000))
        << engine.state().sessionLog.toStdString();

    awaitVoid(engine.stopSimulation());
    // A stop that was asked for must leave the session neither alive nor marked as an unexpected
    // drop.
    EXPECT_FALSE(engine.health().alive);
    EXPECT_FALSE(engine.health().droppedUnexpectedly);
    awaitVoid(engine.shutdown());

    const FakePhone::Report report = phone.finish();
    // Deviations list the places where the fake phone saw the protocol spoken differently from
    // what it expects; the first one is printed.
    EXPECT_TRUE(report.deviations.empty()) << (report.deviations.empty() ? "" : report.deviations.front());
    const auto moved = positions(report);
    // Exactly two moves are expected, the start position and then the live write, in that order,
    // followed by a single stop.
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_DOUBLE_EQ(moved[0].first, 48.8566);
    EXPECT_DOUBLE_EQ(moved[0].second, 2.3522);
    EXPECT_DOUBLE_EQ(moved[1].first, 51.5007);
    EXPECT_DOUBLE_EQ(moved[1].second, -0.1246);
    EXPECT_EQ(report.eventsWith({"\"dtx_stop\""}).size(), 1u);
}
