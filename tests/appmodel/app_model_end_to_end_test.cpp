// The whole app model on the real engines: the fake device tool lists the fake phone, the real mover moves it,
// a short timed session runs out and the clock restores the real location.
#include "macos/appmodel/app_model.h"
#include "macos/engines/android_engine.h"
#include "macos/engines/device_engine.h"
#include "macos/model/store.h"
#include "support/iphone_fakes.h"
#include "tests/tetherkit/support/fake_phone.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::testing;
using testsupport::FakePhone;
using testsupport::ScopedEnv;

namespace {

// Wraps one line of output as the fake device tool's answer, under "lines".
QJsonObject answer(const QString& line)
{
    return QJsonObject { { "lines", QJsonArray { line } } };
}

// Reads latitude and longitude from every report event that contains "dtx_position", in report
// order.
std::vector<std::pair<double, double>> positions(const FakePhone::Report& report)
{
    std::vector<std::pair<double, double>> moved;
    for (const std::string& event : report.eventsWith({ "\"dtx_position\"" })) {
        const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(event)).object();
        moved.emplace_back(object["latitude"].toDouble(), object["longitude"].toDouble());
    }
    return moved;
}

} // namespace

TEST(AppModelEndToEnd, TimedSessionOnTheFakePhoneExpiresAndRestores)
{
    // The fake phone offers only the instruments service hub, on the port given here.
    FakePhone phone(R"({"services": {"com.apple.instruments.dtservicehub": 53001}})");
    ASSERT_TRUE(phone.started()) << phone.startupError();
    // Points the usbmux socket variable at the fake phone for this scope, so the helpers reach it.
    ScopedEnv mux("USBMUXD_SOCKET_ADDRESS", phone.field("usbmux_address"));
    const QString udid = QString::fromStdString(phone.field("udid"));

    IphoneFakes fakes;
    // Answers keyed by the device tool's command. The list names the fake phone's udid, and tunnel
    // start reports the fake phone's address, RSD port and tunnel port.
    fakes.setDeviceTool(
        { { "version", answer(R"({"version":"1.0.0"})") },
          { "list", answer(QStringLiteral(R"({"deviceList":[{"Udid":"%1","ProductType":"iPhone17,1",)"
                                          R"("ProductVersion":"18.2","ConnectionType":"USB"}]})")
                               .arg(udid)) },
          { "devicename", answer(R"({"devicename":"Test iPhone"})") },
          { "devmode get", answer(R"({"DeveloperModeEnabled":true})") },
          { "tunnel start",
            QJsonObject { { "lines", QJsonArray { R"({"level":"INFO","msg":"tunnel info server","tunnelInfoPort":{port}})" } },
                          { "tunnel", QJsonObject { { "address", QString::fromStdString(phone.field("address")) },
                                                    { "rsdPort", phone.rsdPort() },
                                                    { "userspaceTunPort", phone.tunnelPort() } } } } } });
    DeviceEngineOptions options = fakes.options();
    options.timings.confirmWait = std::chrono::seconds(20);
    options.timings.stopInterruptWait = std::chrono::seconds(6);
    // The device tool comes from the fakes, while the mover is the real quillo-move from the build
    // folder.
    options.helperSearch = [] {
        HelperSearch search;
        search.deviceToolOverride = IphoneFakes::deviceToolPath();
        search.moverOverride = QStringLiteral(QUILLO_BIN_DIR "/quillo-move");
        return search;
    };

    QTemporaryDir folder;
    Store store(folder.path());
    // The model's clock runs with the wall clock plus a jump the test makes to end the session.
    qint64 jumpSeconds = 0;
    AppModelServices services;
    services.engine = std::make_unique<DeviceEngine>(options);
    services.androidEngine = std::make_unique<AndroidEngine>([] { return std::optional<QString>(); },
                                                             AndroidEngineTiming {});
    services.clock = [&] { return QDateTime::currentDateTimeUtc().addSecs(jumpSeconds); };
    // Short intervals keep the waits quick: the clock runs every 50 ms, the poll every 200 ms, and
    // a banner is dismissed after 300 ms.
    services.timing.clockInterval = std::chrono::milliseconds(50);
    services.timing.pollInterval = std::chrono::milliseconds(200);
    services.timing.bannerDismiss = std::chrono::milliseconds(300);
    AppModel model(store, std::move(services));

    model.start();
    // Waits up to 15 seconds for the ready phase, and on failure prints the phase kind and text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.phase() == DevicePhase::ready(); }, 15'000))
        << "phase " << static_cast<int>(model.phase().kind) << " " << model.phase().text.toStdString();
    EXPECT_EQ(model.phone()->name, QStringLiteral("Test iPhone"));
    EXPECT_EQ(model.engineVersion(), QStringLiteral("1.0.0"));

    // A custom session length. The checks below expect it to end between 30 and 60 seconds after
    // its start.
    model.setCustom(0, 1);
    model.setLength(SessionLength::custom);
    model.setSelected(Place { QUuid::createUuid(), QStringLiteral("Tower"), QString(), 48.8583701, 2.2944813 });
    model.changeLocation();
    // Waits up to 30 seconds for a live session with the model idle, and on failure prints the
    // technical detail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.session().has_value() && model.busy() == Busy::idle; }, 30'000))
        << model.technical().toStdString();
    EXPECT_FALSE(model.banner().has_value()) << model.banner()->text.toStdString();
    ASSERT_TRUE(model.session()->expiresAt.has_value());
    // The end was fixed when the change was asked for; the start when the phone confirmed.
    EXPECT_LE(model.session()->startedAt.secsTo(*model.session()->expiresAt), 60);
    EXPECT_GE(model.session()->startedAt.secsTo(*model.session()->expiresAt), 30);
    EXPECT_TRUE(store.session().has_value());

    // A minute later the clock restores the real location.
    jumpSeconds = 61;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.session().has_value() && model.busy() == Busy::idle; }, 20'000));
    EXPECT_EQ(model.banner(), std::optional<Banner>(Banner::restored()));
    // A new Store on the same folder reads what is on disk, so this shows the session was removed
    // there as well.
    EXPECT_FALSE(Store(folder.path()).session().has_value());

    // Shuts the model down before the fake phone finishes, so the report covers the whole run.
    QCoro::waitFor(model.shutdownForQuit());
    const FakePhone::Report report = phone.finish();
    EXPECT_TRUE(report.deviations.empty()) << (report.deviations.empty() ? "" : report.deviations.front());
    const auto moved = positions(report);
    // Exactly one move, to the selected place, and one stop: the restore stopped the simulation
    // instead of moving the phone again.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_DOUBLE_EQ(moved[0].first, 48.8583701);
    EXPECT_DOUBLE_EQ(moved[0].second, 2.2944813);
    EXPECT_EQ(report.eventsWith({ "\"dtx_stop\"" }).size(), 1u);
}
