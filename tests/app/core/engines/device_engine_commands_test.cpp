// The one-shot device-tool commands through the engine's runner, against the fake device tool.
#include "app/core/engines/device_engine.h"
#include "support/iphone_fakes.h"
#include "support/manual_clock.h"
#include "tests/support/event_drain.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <iterator>
#include <utility>

using namespace quillo;
using namespace quillo::testing;

namespace {

// Builds one scripted reply for the fake tool: the output lines it prints and the exit code it
// returns.
QJsonObject answer(const QString& line, int exitCode = 0)
{
    return QJsonObject{{"lines", QJsonArray{line}}, {"exit", exitCode}};
}

// Each test gets its own fake helpers. The manual clock takes effect only in tests that put it
// into the options.
class DeviceToolCommands : public ::testing::Test {
protected:
    // The fake tool has written its output and now waits for a signal.
    bool hanging() const
    {
        // Polls the fake's log in real time, for up to 30 seconds, until a hanging event shows up.
        return QTest::qWaitFor([&] { return !IphoneFakes::events(fakes.deviceToolLog(), "hanging").isEmpty(); },
                               30'000);
    }

    IphoneFakes fakes;
    // Moves only when the test moves it: a time-out fires once the tool is known to be waiting.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

} // namespace

TEST(DeviceEngineTimings, DefaultsAreTheToolsTimeOutsAndTheSessionWaits)
{
    using std::chrono::milliseconds;
    const DeviceEngineTimings timings;
    // The defaults are checked row by row, and the failure message gives the index of the failing
    // row.
    const std::pair<milliseconds, milliseconds> expected[] = {
        {timings.versionTimeout, milliseconds(8'000)},        {timings.listTimeout, milliseconds(12'000)},
        {timings.pairTimeout, milliseconds(50'000)},          {timings.revealTimeout, milliseconds(20'000)},
        {timings.enableTimeout, milliseconds(40'000)},        {timings.nameTimeout, milliseconds(15'000)},
        {timings.developerModeTimeout, milliseconds(15'000)}, {timings.tunnelListTimeout, milliseconds(6'000)},
        {timings.tunnelReady, milliseconds(20'000)},          {timings.tunnelPoll, milliseconds(300)},
        {timings.tunnelTerminateWait, milliseconds(2'000)},   {timings.tunnelShutdownWait, milliseconds(3'000)},
        {timings.confirmWait, milliseconds(25'000)},          {timings.sessionPoll, milliseconds(150)},
        {timings.stopInterruptWait, milliseconds(6'000)},     {timings.stopTerminateWait, milliseconds(2'000)},
        {timings.hungSessionGuard, milliseconds(12'000)},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(expected[i].first, expected[i].second) << "row " << i;
    }
    // The wait after the interrupt is the mover's whole stop; a stopping mover is killed only after every wait of
    // the engine and a margin.
    EXPECT_EQ(timings.stopInterruptWait, moverStopBound);
    // The hung-session guard must be longer than the interrupt wait plus the terminate wait; with
    // the defaults, 12000 ms is more than 6000 + 2000 ms.
    EXPECT_GT(timings.hungSessionGuard, timings.stopInterruptWait + timings.stopTerminateWait);
    EXPECT_EQ(primaryTunnelInfoPort, 28100);
    EXPECT_EQ(alternateTunnelInfoPort, 28110);
}

TEST_F(DeviceToolCommands, ListsPhonesFromTheToolInItsWorkingDirectory)
{
    fakes.setDeviceTool({{"list", answer(R"({"deviceList":[{"Udid":"n1","ConnectionType":"Network"},)"
                                         R"({"Udid":"u1","ProductType":"iPhone16,1","ProductVersion":"17.5",)"
                                         R"("ConnectionType":"USB"}]})")}});
    DeviceEngine engine(fakes.options());
    ASSERT_TRUE(engine.isAvailable());
    const auto listed = await(engine.listDevices());
    ASSERT_TRUE(listed.value);
    ASSERT_EQ(listed.value->size(), 2);
    // Both phones are kept, and the USB phone u1 comes first even though the tool printed the
    // network phone n1 first.
    EXPECT_EQ(listed.value->at(0), (ListedDevice{"u1", "iPhone16,1", "17.5", {"USB"}}));
    const auto runs = IphoneFakes::events(fakes.deviceToolLog(), "run");
    ASSERT_EQ(runs.size(), 1);
    // listDevices runs the tool exactly once with list --details. The folder is compared in
    // canonical form so that different spellings of the same path still match.
    EXPECT_EQ(runs[0]["argv"].toArray(), (QJsonArray{"list", "--details"}));
    EXPECT_EQ(QDir(runs[0]["cwd"].toString()).canonicalPath(), QDir(fakes.workingDirectory()).canonicalPath());
}

TEST_F(DeviceToolCommands, NameAndDeveloperModeAnswers)
{
    fakes.setDeviceTool({{"devicename", answer(R"({"devicename":"  Ada's iPhone  "})")},
                         {"devmode get", answer(R"({"DeveloperModeEnabled":false})")}});
    DeviceEngine engine(fakes.options());
    // The name comes back with its surrounding spaces trimmed, and developerMode reads the boolean
    // field.
    EXPECT_EQ(await(engine.deviceName("u1")).value, "Ada's iPhone");
    EXPECT_EQ(await(engine.developerMode("u1")).value, false);
    const auto runs = IphoneFakes::events(fakes.deviceToolLog(), "run");
    ASSERT_EQ(runs.size(), 2);
    // Per-device commands pass the id as a --udid= argument after the subcommand words.
    EXPECT_EQ(runs[0]["argv"].toArray(), (QJsonArray{"devicename", "--udid=u1"}));
    EXPECT_EQ(runs[1]["argv"].toArray(), (QJsonArray{"devmode", "get", "--udid=u1"}));
}

TEST_F(DeviceToolCommands, AnswersOfTheWrongShapeFailWithTheCondensedOutput)
{
    // A blank name and a string where a boolean belongs both fail. The error text is the tool
    // output with its runs of spaces collapsed, for example "   " becomes " ", or the msg field
    // when there is one.
    fakes.setDeviceTool({{"devicename", answer(R"({"devicename":"   "})")},
                         {"devmode get", answer(R"({"DeveloperModeEnabled":"true","msg":"odd"})")}});
    DeviceEngine engine(fakes.options());
    EXPECT_EQ(await(engine.deviceName("u1")).error, EngineError::failed(R"({"devicename":" "})"));
    EXPECT_EQ(await(engine.developerMode("u1")).error, EngineError::failed("odd"));
}

TEST_F(DeviceToolCommands, OrdersSucceedOnExitZeroAndPassOnTheToolsFailure)
{
    // pair exits with 1, so its failure joins the msg and err fields with a space. reveal succeeds
    // on exit 0 whatever it prints. enable exits with 3 and no output, so it gets the generic
    // stopped-unexpectedly text.
    fakes.setDeviceTool(
        {{"pair", answer(R"({"level":"ERROR","msg":"pairing dialog response pending","err":"UserDeniedPairing"})", 1)},
         {"devmode reveal", answer("whatever")},
         {"devmode enable", QJsonObject{{"exit", 3}}}});
    DeviceEngine engine(fakes.options());
    EXPECT_EQ(awaitVoid(engine.pair("u1")), EngineError::failed("pairing dialog response pending UserDeniedPairing"));
    EXPECT_EQ(awaitVoid(engine.revealDeveloperMode("u1")), std::nullopt);
    EXPECT_EQ(awaitVoid(engine.enableDeveloperMode("u1")),
              EngineError::failed("The device helper stopped unexpectedly."));
    const auto runs = IphoneFakes::events(fakes.deviceToolLog(), "run");
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[1]["argv"].toArray(), (QJsonArray{"devmode", "reveal", "--udid=u1"}));
    EXPECT_EQ(runs[2]["argv"].toArray(), (QJsonArray{"devmode", "enable", "--udid=u1"}));
}

TEST_F(DeviceToolCommands, VersionIsReadOnceAndKeptWhenALaterReadFails)
{
    // The version is empty until the first successful load. The second reply exits with 1, yet
    // loadVersion still reports no error and 2.1.0 stays.
    fakes.setDeviceTool({{"version", QJsonArray{answer(R"({"version":"2.1.0"})"), answer("broken", 1)}}});
    DeviceEngine engine(fakes.options());
    EXPECT_EQ(engine.version(), "");
    EXPECT_EQ(awaitVoid(engine.loadVersion()), std::nullopt);
    EXPECT_EQ(engine.version(), "2.1.0");
    EXPECT_EQ(awaitVoid(engine.loadVersion()), std::nullopt);
    EXPECT_EQ(engine.version(), "2.1.0");
}

TEST_F(DeviceToolCommands, WithoutADeviceToolEveryCommandFailsAsMissing)
{
    DeviceEngineOptions options = fakes.options();
    const QString folder = fakes.path();
    // The search covers only fakes.path(), where no device tool is found. Listing therefore fails
    // as a missing binary, loadVersion reports no error but leaves the version empty, and the tool
    // never runs.
    options.helperSearch = [folder] {
        HelperSearch search;
        search.appDirectory = folder;
        search.currentDirectory = folder;
        return search;
    };
    DeviceEngine engine(options);
    EXPECT_FALSE(engine.isAvailable());
    EXPECT_EQ(await(engine.listDevices()).error, EngineError::missingBinary());
    EXPECT_EQ(awaitVoid(engine.loadVersion()), std::nullopt);
    EXPECT_EQ(engine.version(), "");
    EXPECT_TRUE(fakes.deviceToolLog().isEmpty());
}

TEST_F(DeviceToolCommands, HelpersThatFailTheirDigestCheckAreNamedWithWhy)
{
    DeviceEngineOptions options = fakes.options(true);
    const auto lookup = options.helperSearch;
    options.helperSearch = [lookup] {
        HelperSearch search = lookup();
        // Both helpers get expected digests that their files do not match, so each one is refused.
        search.hashes =
            HelperHashes{{"quillo-ios", QString(64, QLatin1Char('0'))}, {"quillo-move", QString(64, QLatin1Char('0'))}};
        return search;
    };
    DeviceEngine engine(options);
    EXPECT_FALSE(engine.isAvailable());
    const QString why = QStringLiteral(": its SHA-256 digest ");
    QStringList refusals = engine.helperRefusals().split(QLatin1Char('\n'));
    // The device tool is checked when the engine is built, which gives exactly one refusal line at
    // this point.
    ASSERT_EQ(refusals.size(), 1) << engine.helperRefusals().toStdString();
    EXPECT_TRUE(refusals[0].startsWith(QStringLiteral("Skipped ") + IphoneFakes::deviceToolPath() +
                                       QStringLiteral(" as quillo-ios") + why))
        << refusals[0].toStdString();
    // The mover is looked up at a start, which then has no device tool to fall back on.
    EXPECT_EQ(awaitVoid(engine.startSimulation("u1", 1.0, 2.0)), EngineError::missingBinary());
    // The second refusal is appended on its own line after the first, which stays.
    refusals = engine.helperRefusals().split(QLatin1Char('\n'));
    ASSERT_EQ(refusals.size(), 2) << engine.helperRefusals().toStdString();
    EXPECT_TRUE(refusals[1].startsWith(QStringLiteral("Skipped ") + IphoneFakes::moverPath() +
                                       QStringLiteral(" as quillo-move") + why))
        << refusals[1].toStdString();
    EXPECT_TRUE(fakes.deviceToolLog().isEmpty());
}

TEST_F(DeviceToolCommands, ATimeOutWinsOverALateExitZero)
{
    // The tool exits 0 when asked to stop; the time-out has already decided the outcome.
    fakes.setDeviceTool(
        {{"list", QJsonObject{{"lines", QJsonArray{R"({"deviceList":[]})"}}, {"hang", true}, {"exitOnSignal", 0}}}});
    DeviceEngineOptions options = fakes.options();
    options.clock = clock;
    DeviceEngine engine(options);
    // inBackground starts the command without waiting for it, so the test can move the clock while
    // the command runs.
    const auto listed = inBackground(engine.listDevices());
    ASSERT_TRUE(hanging());
    // The clock is moved by listTimeout only once the fake is known to be hanging, so the time-out
    // cannot fire before the tool is waiting.
    clock->advance(options.timings.listTimeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed->done; }, 30'000));
    EXPECT_EQ(listed->error, EngineError::timedOut());
    const auto received = IphoneFakes::events(fakes.deviceToolLog(), "signal");
    ASSERT_EQ(received.size(), 1);
    // Exactly one signal reached the tool, and it was SIGTERM.
    EXPECT_EQ(received[0]["signal"].toString(), "SIGTERM");
}

TEST_F(DeviceToolCommands, AToolThatIgnoresTerminationIsKilled)
{
    // The fake ignores SIGTERM, so the engine has to escalate once killGrace has passed.
    fakes.setDeviceTool({{"devicename", QJsonObject{{"hang", true}, {"ignore", QJsonArray{"SIGTERM"}}}}});
    DeviceEngineOptions options = fakes.options();
    options.clock = clock;
    DeviceEngine engine(options);
    const auto named = inBackground(engine.deviceName("u1"));
    ASSERT_TRUE(hanging());
    clock->advance(options.timings.nameTimeout);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !IphoneFakes::events(fakes.deviceToolLog(), "signal").isEmpty(); }, 30'000));
    // Terminated, ignored: the command ends only when the grace has passed.
    clock->advance(options.timings.killGrace - std::chrono::milliseconds(1));
    // Draining the events 1 ms before the grace ends shows that nothing fires early. The final
    // millisecond then ends the command as timed out.
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_FALSE(named->done);
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return named->done; }, 30'000));
    EXPECT_EQ(named->error, EngineError::timedOut());
}

TEST_F(DeviceToolCommands, ALaunchFailureCarriesTheSystemsDescription)
{
    // Executable, so the lookup takes it, but its interpreter does not exist.
    const QString broken = QDir(fakes.path()).filePath("broken-tool");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/nonexistent/interpreter\n");
    file.close();
    // Owner execute permission is enough for the lookup to accept the file. The launch still fails
    // because the interpreter is missing, giving a failed error with a non-empty system
    // description.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    DeviceEngineOptions options = fakes.options();
    options.helperSearch = [broken] {
        HelperSearch search;
        search.deviceToolOverride = broken;
        return search;
    };
    DeviceEngine engine(options);
    const auto result = await(engine.listDevices());
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind(), EngineError::Kind::failed);
    EXPECT_FALSE(result.error->description().isEmpty());
}

TEST_F(DeviceToolCommands, ASignalledToolWithoutOutputStoppedUnexpectedly)
{
    // A tool killed by SIGKILL without printing anything gets the same generic text as an
    // unexplained non-zero exit.
    fakes.setDeviceTool({{"list", QJsonObject{{"signal", "SIGKILL"}}}});
    DeviceEngine engine(fakes.options());
    EXPECT_EQ(await(engine.listDevices()).error, EngineError::failed("The device helper stopped unexpectedly."));
}
