// The runner of one-shot commands and what every child process of the app gets: output read as it comes and
// capped, and SIGTERM when the app dies.
#include "app/core/engines/android_adb_runner.h"
#include "app/core/engines/device_engine.h"
#include "app/core/engines/process_runner.h"
#include "support/iphone_fakes.h"
#include "support/manual_clock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <signal.h>

using namespace quillo;
using namespace quillo::testing;
using std::chrono::milliseconds;

namespace {

// Options whose time-out is on a clock nobody moves: a command ends only by itself, or because the runner ended it.
ChildOptions neverTimingOut(bool mergeChannels = true)
{
    ChildOptions options;
    options.timeout = milliseconds(10'000);
    options.mergeChannels = mergeChannels;
    options.clock = std::make_shared<ManualClock>();
    return options;
}

std::optional<ChildRun> runToItsEnd(const QString& program, const QStringList& arguments, ChildOptions options)
{
    const auto run = inBackground(runChild(program, arguments, std::move(options)));
    if (!QTest::qWaitFor([&] { return run->done; }, 30'000)) {
        return std::nullopt;
    }
    return run->value;
}

// "sh -c" with a command that writes `bytes` letters a on standard output.
QStringList lettersOnOutput(int bytes)
{
    return {QStringLiteral("-c"), QStringLiteral("head -c %1 /dev/zero | tr '\\0' a").arg(bytes)};
}

struct FloodCase {
    const char* name;
    QString program;
    QStringList arguments;
};

class EndlessOutput : public ::testing::TestWithParam<FloodCase> {};

// A command that never stops printing neither piles its output up nor runs until its time-out: once its answer
// passes the limit it is ended, and fails.
TEST_P(EndlessOutput, EndsTheCommandOnceItsAnswerPassesTheLimit)
{
    const FloodCase& c = GetParam();
    const auto run = runToItsEnd(c.program, c.arguments, neverTimingOut());
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->started);
    EXPECT_TRUE(run->outputTooLong);
    EXPECT_FALSE(run->timedOut);
    EXPECT_FALSE(run->succeeded());
    EXPECT_TRUE(run->output.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Floods, EndlessOutput,
                         ::testing::Values(FloodCase{"Lines", QStringLiteral("/usr/bin/yes"), {}},
                                           FloodCase{"NoLineFeeds", QStringLiteral("/bin/cat"), {"/dev/zero"}}),
                         [](const ::testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

TEST(ChildOutput, AnAnswerUpToTheLimitIsKeptWholeAndOneBeyondItFails)
{
    const auto atLimit = runToItsEnd(QStringLiteral("/bin/sh"), lettersOnOutput(childOutputLimit), neverTimingOut());
    ASSERT_TRUE(atLimit);
    EXPECT_TRUE(atLimit->succeeded());
    EXPECT_EQ(atLimit->output, QByteArray(childOutputLimit, 'a'));

    const auto beyond = runToItsEnd(QStringLiteral("/bin/sh"), lettersOnOutput(childOutputLimit + 1), neverTimingOut());
    ASSERT_TRUE(beyond);
    EXPECT_TRUE(beyond->outputTooLong);
    EXPECT_FALSE(beyond->succeeded());
}

TEST(ChildOutput, StandardErrorKeptApartKeepsOnlyItsEnd)
{
    const QStringList arguments{QStringLiteral("-c"),
                                QStringLiteral("head -c 100000 /dev/zero | tr '\\0' e >&2; printf z >&2; printf ok")};
    const auto run = runToItsEnd(QStringLiteral("/bin/sh"), arguments, neverTimingOut(false));
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->succeeded());
    EXPECT_EQ(run->output, "ok");
    EXPECT_LE(run->errorOutput.size(), childOutputLimit);
    EXPECT_TRUE(run->errorOutput.endsWith("eez"));
}

TEST(ChildOutput, AFloodingDeviceToolOrAdbFailsWithAClearText)
{
    IphoneFakes fakes;
    // A device tool that answers every command with endless lines.
    const QString tool = QDir(fakes.path()).filePath(QStringLiteral("flooding-tool"));
    QFile script(tool);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec /usr/bin/yes flooding\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    DeviceEngineOptions options = fakes.options();
    options.clock = std::make_shared<ManualClock>();
    options.helperSearch = [tool] {
        HelperSearch search;
        search.deviceToolOverride = tool;
        return search;
    };
    DeviceEngine engine(options);
    const auto listed = inBackground(engine.listDevices());
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed->done; }, 30'000));
    EXPECT_EQ(listed->error, EngineError::failed("The device helper's answer was too long."));

    const auto adb = inBackground(runAdb(QStringLiteral("/usr/bin/yes"), {QStringLiteral("devices")},
                                         milliseconds(10'000), milliseconds(300), std::make_shared<ManualClock>()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return adb->done; }, 30'000));
    EXPECT_EQ(adb->error, EngineError::failed("The Android USB command's answer was too long."));
}

// However the app ends (here SIGKILL, which leaves it no chance to clean up), a child it started gets SIGTERM.
//
// The child waits for the signal with it blocked, so it stays pending until the wait takes it. Python runs a signal
// handler only between two steps of the script: one that comes just before a long sleep begins would wait for the
// sleep's end, and the child would seem to have had no signal.
TEST(ChildProcesses, GetSigtermWhenTheAppDies)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ready = dir.filePath(QStringLiteral("ready"));
    const QString record = dir.filePath(QStringLiteral("record"));
    const QString child = QStringLiteral(R"(
import os, signal, sys
record, ready = sys.argv[1], sys.argv[2]
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM})
with open(record, "a") as out:
    out.write("pid %d\n" % os.getpid())
open(ready, "w").close()
if signal.sigtimedwait({signal.SIGTERM}, 60) is not None:
    with open(record, "a") as out:
        out.write("SIGTERM\n")
)");
    QProcess app;
    app.start(QStringLiteral(QUILLO_BIN_DIR "/engines_dying_parent"),
              {ready, QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), child, record, ready});
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.state() == QProcess::NotRunning; }, 30'000));
    EXPECT_EQ(app.exitStatus(), QProcess::CrashExit);

    const auto recorded = [&] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const bool terminated = QTest::qWaitFor([&] { return recorded().contains(QLatin1String("SIGTERM")); }, 30'000);
    if (!terminated) {
        // Orphaned: end it here rather than leave it behind.
        const QString text = recorded();
        const qsizetype at = text.indexOf(QLatin1String("pid "));
        if (at >= 0) {
            ::kill(text.mid(at + 4).section(QLatin1Char('\n'), 0, 0).toInt(), SIGKILL);
        }
    }
    EXPECT_TRUE(terminated) << recorded().toStdString();
}

} // namespace
