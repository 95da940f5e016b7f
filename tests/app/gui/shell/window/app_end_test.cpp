// The built Quillo holding a live iPhone session through the real mover, the fake phone and a stand-in tunnel that
// relays the mover's traffic as a real tunnel does, then ended from outside: killed with SIGKILL (a crash), or hung
// up (the terminal it was started from closed, which signals its whole process group). However it ends, the phone
// gets its stop through the tunnel and nothing the app started runs on; a hangup is a quit, so it also leaves no
// stored session.
#include "app/core/model/store.h"
#include "app_sandbox.h"
#include "tests/support/processes_in.h"
#include "tests/tetherkit/support/fake_phone.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

using namespace quillo;

namespace {

struct Ending {
    const char* name;
    bool hangup; // SIGHUP to the app's process group; else SIGKILL to the app
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class AppEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(AppEnding, LeavesThePhoneItsStopAndNothingRunning)
{
    testsupport::FakePhone phone(R"({"services": {"com.apple.instruments.dtservicehub": 53001},)"
                                 R"( "live_events": ["dtx_position", "dtx_stop"]})");
    ASSERT_TRUE(phone.started()) << phone.startupError();

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir root(home.path());
    windowtest::makeHome(root);
    const QDir fakes(root.filePath(QStringLiteral("fakes")));
    const QString data = root.filePath(QStringLiteral(".local/share"));
    windowtest::storeResumableSession(data);
    windowtest::writeReadyIPhoneTool(fakes, QString::fromStdString(phone.field("udid")),
                                     QJsonObject{{"address", QString::fromStdString(phone.field("address"))},
                                                 {"rsdPort", phone.rsdPort()},
                                                 {"userspaceTunPort", phone.tunnelPort()}},
                                     true);

    QProcessEnvironment environment = windowtest::sandboxEnvironment(root, fakes, QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QUILLO_MOVE_BINARY"), QStringLiteral(QUILLO_BIN_DIR "/quillo-move"));
    environment.insert(QStringLiteral("USBMUXD_SOCKET_ADDRESS"), QString::fromStdString(phone.field("usbmux_address")));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setWorkingDirectory(home.path());
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A process group of its own, as a terminal gives the app it starts.
    app.setChildProcessModifier([] { ::setpgid(0, 0); });
    app.start(QStringLiteral(QUILLO_APP_BINARY), {});
    ASSERT_TRUE(app.waitForStarted(10'000));

    // The session is resumed: the phone holds the stored place.
    const bool live = QTest::qWaitFor([&] { return phone.waitForEvent({"dtx_position"}, 20).has_value(); }, 60'000);
    if (!live) {
        app.kill();
        app.waitForFinished();
    }
    ASSERT_TRUE(live) << "the session was not resumed on the phone";

    const auto appId = static_cast<pid_t>(app.processId());
    if (GetParam().hangup) {
        ::kill(-appId, SIGHUP);
    } else {
        ::kill(appId, SIGKILL);
    }
    ASSERT_TRUE(app.waitForFinished(60'000));
    if (GetParam().hangup) {
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_FALSE(Store(data).session().has_value()) << "a hangup must quit as any quit does";
    }

    EXPECT_TRUE(QTest::qWaitFor([&] { return phone.waitForEvent({"dtx_stop"}, 20).has_value(); }, 30'000))
        << "the phone got no stop";
    const QString device = QDir(data).filePath(QStringLiteral("Quillo/Device"));
    const bool allEnded = QTest::qWaitFor([&] { return testsupport::processesIn(device).isEmpty(); }, 20'000);
    const QList<qint64> leftBehind = testsupport::processesIn(device);
    for (const qint64 pid : leftBehind) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    EXPECT_TRUE(allEnded) << leftBehind.size() << " helpers still ran 20 s after the app ended";
    const auto report = phone.finish();
    EXPECT_EQ(report.eventsWith({"\"dtx_stop_answered\""}).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EndedFromOutside, AppEnding,
                         ::testing::Values(Ending{"KilledWithSigkill", false}, Ending{"HungUp", true}),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

} // namespace
