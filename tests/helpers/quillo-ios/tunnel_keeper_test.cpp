// The tunnel keeper, as the app starts it (its standard input a pipe from the app): the app's own requests reach the
// tunnel at once, a hangup or the app's end leave the tunnel to the mover's stop, and the keeper ends the way the
// tunnel ended. (What the app's end leaves the phone is shown end to end in device_engine_end_to_end_test.cpp.)
#include "app/core/engines/tunnel_keeper.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace {

// A tunnel that says when it is ready (with its process id, its process group and what its standard input is), exits
// with status 3 on SIGINT and 5 on SIGUSR1 (it ends by itself), and keeps SIGTERM's and SIGHUP's own endings.
const QString tunnelStandIn = QStringLiteral(R"(
import os, signal, sys
signal.signal(signal.SIGINT, lambda *_: sys.exit(3))
signal.signal(signal.SIGUSR1, lambda *_: sys.exit(5))
print("ready", os.getpid(), os.getpgrp(), os.readlink("/proc/self/fd/0"), flush=True)
while True:
    signal.pause()
)");

// The n-th word of what the tunnel said when it was ready.
QString readyWord(const QString& said, int n)
{
    return said.section(QLatin1Char(' '), n, n).trimmed();
}

// The keeper, started as the app starts it, once its tunnel is ready; what the tunnel said.
QString startKeeper(QProcess& keeper)
{
    keeper.setProcessChannelMode(QProcess::MergedChannels);
    keeper.start(QStringLiteral(QUILLO_BIN_DIR "/tools_engine_crash_host"),
                 {QString::fromLatin1(quillo::tunnelKeeperFlag), QStringLiteral("/usr/bin/python3"),
                  QStringLiteral("-c"), tunnelStandIn});
    QString said;
    // What was said so far when the bound passes, which the caller's assertion then shows.
    [[maybe_unused]] const bool answered = QTest::qWaitFor(
        [&] {
            said += QString::fromUtf8(keeper.readAll());
            return said.contains(QLatin1Char('\n')) || keeper.state() == QProcess::NotRunning;
        },
        20'000);
    return said;
}

// What a running process's standard input is, as /proc names it ("pipe:[...]", a file).
QString inputOf(qint64 pid)
{
    char target[256] = {};
    const QByteArray link = QStringLiteral("/proc/%1/fd/0").arg(pid).toLocal8Bit();
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    return length > 0 ? QString::fromLocal8Bit(target, length) : QString();
}

// The process group of a running process.
qint64 processGroupOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // After the command name, which ends at the last ")": state, parent, group.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 2 ? fields[2].toLongLong() : -1;
}

struct Ending {
    const char* name;
    int signal;         // sent to the keeper first; 0 for none
    bool appGone;       // then the app's end of the keeper's input closes
    bool tunnelEndsToo; // then the tunnel ends by itself
    QProcess::ExitStatus status;
    int code; // of a normal exit
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class KeeperEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(KeeperEnding, PassesTheAppsRequestsOnAndEndsAsTheTunnelEnded)
{
    const Ending& c = GetParam();
    QProcess keeper;
    const QString said = startKeeper(keeper);
    ASSERT_TRUE(said.startsWith(QLatin1String("ready"))) << said.toStdString();

    if (c.signal != 0) {
        ::kill(static_cast<pid_t>(keeper.processId()), c.signal);
    }
    if (c.appGone) {
        keeper.closeWriteChannel();
    }
    if (c.tunnelEndsToo) {
        ::kill(static_cast<pid_t>(readyWord(said, 1).toLongLong()), SIGUSR1);
    }
    // At once: a request passes straight on, and a tunnel that ends by itself is not held.
    ASSERT_TRUE(keeper.waitForFinished(10'000));
    EXPECT_EQ(keeper.exitStatus(), c.status);
    if (c.status == QProcess::NormalExit) {
        EXPECT_EQ(keeper.exitCode(), c.code);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TunnelKeeper, KeeperEnding,
    ::testing::Values(Ending{"Interrupt", SIGINT, false, false, QProcess::NormalExit, 3},
                      Ending{"Termination", SIGTERM, false, false, QProcess::CrashExit, 0},
                      // The app is gone: the tunnel stays for the mover's stop, and here ends by itself within it.
                      Ending{"AppGone", 0, true, true, QProcess::NormalExit, 5},
                      // A hangup is no death of the keeper, and the tunnel does not get it: the same as the app's end.
                      Ending{"HangupThenAppGone", SIGHUP, true, true, QProcess::NormalExit, 5}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// Signals a terminal sends the app's whole process group (Ctrl+C, a hangup) reach neither the keeper nor the tunnel.
TEST(TunnelKeeper, RunsTheTunnelInAProcessGroupOfItsOwn)
{
    QProcess keeper;
    const QString said = startKeeper(keeper);
    ASSERT_TRUE(said.startsWith(QLatin1String("ready"))) << said.toStdString();
    const qint64 keeperId = keeper.processId();
    EXPECT_EQ(processGroupOf(keeperId), keeperId);
    EXPECT_EQ(readyWord(said, 2).toLongLong(), keeperId);
    ::kill(static_cast<pid_t>(keeperId), SIGINT);
    EXPECT_TRUE(keeper.waitForFinished(10'000));
}

// Only the keeper reads the pipe whose end tells of the app's death: a tunnel command that ends at the end of its
// input would otherwise end with the app, before the mover's stop through it.
TEST(TunnelKeeper, GivesTheTunnelAnInputOfItsOwn)
{
    QProcess keeper;
    const QString said = startKeeper(keeper);
    ASSERT_TRUE(said.startsWith(QLatin1String("ready"))) << said.toStdString();
    const QString keeperInput = inputOf(keeper.processId());
    ASSERT_TRUE(keeperInput.startsWith(QLatin1String("pipe:"))) << keeperInput.toStdString();
    EXPECT_EQ(readyWord(said, 3), QStringLiteral("/dev/null"));
    ::kill(static_cast<pid_t>(keeper.processId()), SIGINT);
    EXPECT_TRUE(keeper.waitForFinished(10'000));
}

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
