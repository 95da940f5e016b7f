// The tunnel keeper, as the app starts it: the app's own requests reach the tunnel at once, and the keeper ends the
// way the tunnel ended. (What it does when the app dies is shown end to end in device_engine_end_to_end_test.cpp.)
#include "app/core/engines/tunnel_keeper.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

// A tunnel that says when it is ready, exits with status 3 on SIGINT and keeps SIGTERM's own ending.
const QString tunnelStandIn = QStringLiteral(R"(
import signal, sys, time
signal.signal(signal.SIGINT, lambda *_: sys.exit(3))
print("ready", flush=True)
time.sleep(60)
)");

struct Request {
    const char* name;
    int signal;
    QProcess::ExitStatus status;
    int code; // of a normal exit
};

class KeeperPassesOn : public ::testing::TestWithParam<Request> {};

TEST_P(KeeperPassesOn, TheAppsRequestAndTheTunnelsEnding)
{
    QProcess keeper;
    keeper.setProcessChannelMode(QProcess::MergedChannels);
    keeper.start(QStringLiteral(QUILLO_BIN_DIR "/tools_engine_crash_host"),
                 {QString::fromLatin1(quillo::tunnelKeeperFlag), QStringLiteral("/usr/bin/python3"),
                  QStringLiteral("-c"), tunnelStandIn});
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            said += keeper.readAll();
            return said.contains("ready") || keeper.state() == QProcess::NotRunning;
        },
        20'000));
    ASSERT_TRUE(said.contains("ready")) << said.toStdString();

    ::kill(static_cast<pid_t>(keeper.processId()), GetParam().signal);
    ASSERT_TRUE(keeper.waitForFinished(10'000)); // at once: the app is alive, so nothing waits for a mover
    EXPECT_EQ(keeper.exitStatus(), GetParam().status);
    if (GetParam().status == QProcess::NormalExit) {
        EXPECT_EQ(keeper.exitCode(), GetParam().code);
    }
}

INSTANTIATE_TEST_SUITE_P(TunnelKeeper, KeeperPassesOn,
                         ::testing::Values(Request{"interrupt", SIGINT, QProcess::NormalExit, 3},
                                           Request{"termination", SIGTERM, QProcess::CrashExit, 0}),
                         [](const ::testing::TestParamInfo<Request>& info) { return std::string(info.param.name); });

TEST(TunnelKeeper, SaysWhenTheTunnelCannotStart)
{
    QProcess keeper;
    keeper.setProcessChannelMode(QProcess::MergedChannels);
    keeper.start(QStringLiteral(QUILLO_BIN_DIR "/tools_engine_crash_host"),
                 {QString::fromLatin1(quillo::tunnelKeeperFlag), QStringLiteral("/nonexistent/quillo-ios")});
    ASSERT_TRUE(keeper.waitForFinished(10'000));
    EXPECT_EQ(keeper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(keeper.exitCode(), 127);
    EXPECT_EQ(QString::fromUtf8(keeper.readAll()).trimmed(),
              QStringLiteral("cannot start /nonexistent/quillo-ios: No such file or directory"));
}

} // namespace
