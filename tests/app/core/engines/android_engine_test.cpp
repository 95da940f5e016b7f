/*
 * Tests AndroidEngine against a fake adb program and a clock that moves only when a test moves it,
 * by checking which adb command lines it runs, in what order, and what it reports. Each test
 * builds an engine through EngineWithFake and sets rules that choose what the fake prints, its
 * exit code, or that it stays held until the test releases a key. The recorded calls are then
 * compared with the argument lists built by the adb command helpers. Time-outs, kill grace and
 * heartbeat pauses are stepped through ManualClock::advance, and armed() shows which timer lengths
 * are pending. quiet() and waitUntil let the event loop and child processes settle before each
 * assertion.
 */
#include "app/core/engines/android_adb_commands.h"
#include "app/core/engines/android_engine.h"
#include "support/android_fake_adb.h"
#include "support/manual_clock.h"
#include "tests/support/event_drain.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

using std::chrono::milliseconds;
using testing::FakeAdb;
using testing::FakeAdbCall;
using testing::finish;
using testing::ManualClock;
using testing::noChildProcess;
using testing::waitUntil;
using testing::watch;

// The serial of the driven phone in most tests; shell() defaults to it, and fake rules such as "-s
// R58M12ABC shell" match it.
const QString kSerial = QStringLiteral("R58M12ABC");

// Distinct lengths, so a test can tell which of them the engine has armed. They pass only on the test's clock.
AndroidEngineTiming testTiming()
{
    AndroidEngineTiming timing;
    timing.listTimeout = milliseconds(1001);
    timing.probeTimeout = milliseconds(1002);
    timing.setupTimeout = milliseconds(1003);
    timing.updateTimeout = milliseconds(1004);
    timing.heartbeatTimeout = milliseconds(1005);
    timing.stopTimeout = milliseconds(1006);
    // The interval keeps its default of 2500 ms, and the grace is 300 ms, so both differ from
    // every time-out (1001 to 1006) and armed() can count each length on its own.
    timing.heartbeatInterval = milliseconds(2500);
    timing.killGrace = milliseconds(300);
    return timing;
}

// The engine on the fake `adb` and a clock that moves only when the test moves it: no time-out, grace or
// heartbeat pause runs out by itself.
struct EngineWithFake {
    // Members initialise in declaration order, so fake, timing and clock are all built before
    // engine, which reads all three here. The lookup copies the fake's program path into the
    // lambda.
    EngineWithFake()
        : engine([path = fake.program()] { return std::optional<QString>(path); }, timing, clock)
    {}
    FakeAdb fake;
    AndroidEngineTiming timing = testTiming();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    AndroidEngine engine;
};

// Every command the engine started has ended, and the loop has nothing left to do.
bool quiet()
{
    // Drains the event loop, waits until no child process is left, then drains again, because
    // handling a finished child can queue more work that only the second drain runs.
    return testsupport::drainUntilIdle() && waitUntil(noChildProcess) && testsupport::drainUntilIdle();
}

QStringList shell(const QString& command, const QString& serial = kSerial)
{
    // Builds the same argument list the engine builds for a shell command on a serial, so expected
    // sequences match the fake's recorded args exactly.
    return adb::shellArguments(serial, command);
}

QList<QStringList> argsOf(const QList<FakeAdbCall>& calls)
{
    // Keeps only the arguments of each call, dropping its timestamps, so a whole sequence of
    // commands can be compared in one check.
    QList<QStringList> args;
    for (const auto& call : calls) {
        args.append(call.args);
    }
    return args;
}

TEST(AndroidEngine, DefaultIntervalsAreTheCommandTimeOuts)
{
    const AndroidEngineTiming timing;
    EXPECT_EQ(timing.listTimeout, milliseconds(5000));
    EXPECT_EQ(timing.probeTimeout, milliseconds(5000));
    EXPECT_EQ(timing.setupTimeout, milliseconds(10000));
    EXPECT_EQ(timing.updateTimeout, milliseconds(6000));
    EXPECT_EQ(timing.heartbeatTimeout, milliseconds(5000));
    EXPECT_EQ(timing.stopTimeout, milliseconds(8000));
    EXPECT_EQ(timing.heartbeatInterval, milliseconds(2500));
}

TEST(AndroidEngine, WithoutAdbNothingRuns)
{
    // The lookup finds no adb, so the listing resolves empty and the start fails with the
    // missing-helper text before any process runs.
    AndroidEngine engine([] { return std::optional<QString>(); }, testTiming());
    EXPECT_FALSE(engine.isAvailable());
    const auto listed = finish(engine.listDevices());
    ASSERT_TRUE(listed.done());
    EXPECT_TRUE(listed.box->value->isEmpty());
    const auto started = finish(engine.startOrUpdate(kSerial, 1, 2, "Here"));
    EXPECT_EQ(started.errorText(), QStringLiteral("The device helper is missing from this copy of Quillo."));
}

TEST(AndroidEngine, ReloadFindsAdbLater)
{
    std::optional<QString> found;
    // The lambda captures found by reference; isAvailable follows the value seen at the last
    // lookup, so it changes only after reloadBinary.
    AndroidEngine engine([&found] { return found; }, testTiming());
    EXPECT_FALSE(engine.isAvailable());
    found = QStringLiteral("/somewhere/adb");
    engine.reloadBinary();
    EXPECT_TRUE(engine.isAvailable());
    EXPECT_EQ(engine.adbBinary(), found);
}

TEST(AndroidEngine, ListsUsbPhonesAndProbesOnlyAuthorisedOnes)
{
    EngineWithFake f;
    f.fake.setRules({
        FakeAdb::rule("devices -l", "List of devices attached\n"
                                    "* daemon started successfully\n"
                                    "10.0.0.5:5555 device product:x\n"
                                    "R58M12ABC device usb:1-1 model:SM_A525F\n"
                                    "LOCKED1 unauthorized usb:1-2\n"
                                    "NOPROBE device usb:1-3\n"
                                    "OLDPHONE device usb:1-4\n"),
        FakeAdb::rule("-s R58M12ABC shell", "M=SM-A525F\nV=14\nN=1\n"),
        FakeAdb::rule("-s NOPROBE shell", "boom", 1),
        FakeAdb::rule("-s OLDPHONE shell", "M=Moto G\nV=9\nN=0\n"),
    });
    const auto listed = finish(f.engine.listDevices());
    ASSERT_TRUE(listed.done());
    const QList<ListedAndroidDevice> devices = *listed.box->value;
    // Four USB phones remain, in listing order.
    ASSERT_EQ(devices.size(), 4);
    // Each probed phone keeps what its probe printed, or the probe's failure.
    EXPECT_EQ(devices[0],
              (ListedAndroidDevice{"R58M12ABC", "device", "SM-A525F", "14", true, true, "M=SM-A525F\nV=14\nN=1"}));
    // An unauthorized phone is never probed: it gets the fallback name "Android Phone" and empty
    // fields.
    EXPECT_EQ(devices[1], (ListedAndroidDevice{"LOCKED1", "unauthorized", "Android Phone", "", false, false, ""}));
    // A probe that exits 1 leaves the fallback name and both flags false, and its output "boom"
    // takes the place of the probe text.
    EXPECT_EQ(devices[2], (ListedAndroidDevice{"NOPROBE", "device", "Android Phone", "", false, false, "boom"}));
    // A successful probe with V=9 and N=0 gives both flags false.
    EXPECT_EQ(devices[3],
              (ListedAndroidDevice{"OLDPHONE", "device", "Moto G", "9", false, false, "M=Moto G\nV=9\nN=0"}));
    // One listing, then one probe per authorised phone in listing order; LOCKED1 is absent.
    EXPECT_EQ(argsOf(f.fake.calls()), (QList<QStringList>{
                                          adb::listArguments(),
                                          shell(adb::probeCommand()),
                                          shell(adb::probeCommand(), "NOPROBE"),
                                          shell(adb::probeCommand(), "OLDPHONE"),
                                      }));
}

TEST(AndroidEngine, FailingListingGivesAnEmptyList)
{
    EngineWithFake f;
    // Any command containing "devices" exits 1, and the engine turns that into an empty list
    // rather than a failure.
    f.fake.setRules({FakeAdb::rule("devices", "error: protocol fault", 1)});
    const auto listed = finish(f.engine.listDevices());
    ASSERT_TRUE(listed.done());
    EXPECT_TRUE(listed.box->value->isEmpty());
}

TEST(AndroidEngine, RunnerFailuresCarryTheOutput)
{
    EngineWithFake f;
    const struct {
        QJsonObject rule;
        bool hangs; // never ends by itself: ended by the time-out
        const char* error;
    } cases[] = {
        {FakeAdb::rule("shell", "adb: device 'R58M12ABC' not found\n", 1), false,
         "adb: device 'R58M12ABC' not found\n"},
        {FakeAdb::rule("shell", "", 1), false, "Android USB command failed."},
        // Still running at the time-out: terminated and reported with what it had written.
        {FakeAdb::held(FakeAdb::rule("shell", "partial"), "never"), true, "partial"},
        {FakeAdb::held(FakeAdb::rule("shell", ""), "never"), true, "Android USB command failed."},
    };
    for (const auto& c : cases) {
        // The same engine runs every case; before records the call count, so the wait below looks
        // only at this case's command.
        f.fake.setRules({c.rule});
        const qsizetype before = f.fake.calls().size();
        const auto started = watch(f.engine.startOrUpdate(kSerial, 1, 2, "x"));
        if (c.hangs) {
            // Waits until the fake has recorded the new call and reported itself ready, so the
            // time-out is armed against a running process before the clock moves.
            ASSERT_TRUE(waitUntil([&] {
                const auto calls = f.fake.calls();
                return calls.size() > before && calls.last().readyAt > 0;
            }));
            ASSERT_TRUE(testsupport::drainUntilIdle());
            EXPECT_FALSE(started.done());
            // Advancing by exactly setupTimeout (1003 ms) ends the hung command, which shows a
            // first start is timed by the set-up time-out.
            f.clock->advance(f.timing.setupTimeout);
        }
        ASSERT_TRUE(started.finish());
        // The error is the command's output verbatim when there is any; with empty output it is
        // "Android USB command failed.", both for a non-zero exit and for a time-out.
        EXPECT_EQ(started.errorText(), QString::fromUtf8(c.error));
    }
}

TEST(AndroidEngine, CommandIgnoringTerminationIsKilled)
{
    EngineWithFake f;
    QJsonObject stubborn = FakeAdb::held(FakeAdb::rule("shell", "half"), "never");
    // ignore_term makes the fake ignore termination, so only the kill after killGrace can end it.
    stubborn.insert("ignore_term", true);
    f.fake.setRules({stubborn});
    const auto started = watch(f.engine.startOrUpdate(kSerial, 1, 2, "x"));
    ASSERT_TRUE(waitUntil([&] { return !f.fake.calls().isEmpty() && f.fake.calls().last().readyAt > 0; }));
    f.clock->advance(f.timing.setupTimeout);
    // Terminated, ignored: the command is still running a moment short of the grace.
    f.clock->advance(f.timing.killGrace - milliseconds(1));
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_FALSE(started.done());
    EXPECT_FALSE(noChildProcess());
    // The final millisecond completes the grace; the process is killed and the start fails with
    // the text it had written, "half".
    f.clock->advance(milliseconds(1));
    ASSERT_TRUE(started.finish());
    EXPECT_EQ(started.errorText(), QStringLiteral("half"));
}

TEST(AndroidEngine, FirstStartSetsUpThenUpdatesTakeTheFastPath)
{
    EngineWithFake f;
    // A first start on a phone runs the full set-up; a second start on the same serial runs only
    // the update command.
    ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 48.8566, 2.3522, "Paris")).failed());
    EXPECT_TRUE(f.engine.heartbeatRunning());
    ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 48.86, 2.35, "Paris 2")).failed());
    EXPECT_EQ(argsOf(f.fake.calls()), (QList<QStringList>{
                                          shell(adb::setupCommand(48.8566, 2.3522)),
                                          shell(adb::updateCommand(48.86, 2.35)),
                                      }));
    // Another phone takes the full set-up.
    ASSERT_FALSE(finish(f.engine.startOrUpdate("OTHER", 1, 1, "x")).failed());
    // A different serial goes back to the full set-up.
    EXPECT_EQ(f.fake.calls().last().args, shell(adb::setupCommand(1, 1), "OTHER"));
}

TEST(AndroidEngine, FastUpdateFailingOrNamingAFailureIsRepairedBySetUp)
{
    // Three ways the fast update is taken as failed: exit 0 with output naming an ERROR, exit 255
    // with no output, and exit 0 with output saying gps is not a test provider.
    const struct {
        QJsonObject updateRule;
    } cases[] = {
        {FakeAdb::rule("set-test-provider-location gps --location 5.0000000", "Provider gps: ERROR", 0)},
        {FakeAdb::rule("set-test-provider-location gps --location 5.0000000", "", 255)},
        {FakeAdb::rule("set-test-provider-location gps --location 5.0000000", "gps is not a test provider", 0)},
    };
    for (const auto& c : cases) {
        EngineWithFake f;
        ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 1, 1, "x")).failed());
        QJsonObject update = c.updateRule;
        // once limits the failing reply to a single matching call.
        update.insert("once", true);
        f.fake.setRules({FakeAdb::rule("appops"), update});
        ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 5, 6, "y")).failed());
        // mid(1) skips the first start's set-up: the failed update is followed at once by a set-up
        // at the same position, and the start still succeeds.
        EXPECT_EQ(argsOf(f.fake.calls()).mid(1), (QList<QStringList>{
                                                     shell(adb::updateCommand(5, 6)),
                                                     shell(adb::setupCommand(5, 6)),
                                                 }));
    }
}

TEST(AndroidEngine, SetUpNamingAFailureFailsAndLeavesTheStateAlone)
{
    EngineWithFake f;
    // The set-up exits 0 but prints an exception; the engine reports it as a failure, with the
    // surrounding newlines trimmed and the start-failure prefix added.
    f.fake.setRules({FakeAdb::rule("appops", "\nException occurred while executing 'add-test-provider':\n"
                                             "java.lang.SecurityException\n")});
    const auto started = finish(f.engine.startOrUpdate(kSerial, 1, 1, "x"));
    EXPECT_EQ(started.errorText(),
              QStringLiteral("Android could not start USB location simulation: Exception occurred while executing "
                             "'add-test-provider':\njava.lang.SecurityException"));
    EXPECT_FALSE(f.engine.heartbeatRunning());
    // Not marked as started: the next start sets up again.
    f.fake.setRules({});
    ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 1, 1, "x")).failed());
    EXPECT_EQ(f.fake.calls().last().args, shell(adb::setupCommand(1, 1)));
}

TEST(AndroidEngine, HeartbeatResendsTheLastPositionAfterEachPause)
{
    EngineWithFake f;
    const milliseconds interval = f.timing.heartbeatInterval;
    ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 10.5, -20.25, "x")).failed());
    const QStringList beat = shell(adb::updateCommand(10.5, -20.25));
    // Beats i = 1 to 3; before beat i the fake holds i calls, the set-up plus the i - 1 earlier
    // beats.
    for (int i = 1; i < 4; ++i) {
        // The pause runs from the end of the previous command, and no beat comes before it is over.
        ASSERT_TRUE(waitUntil([&] { return f.clock->armed(interval) == 1; })) << i;
        // Each beat is held under its own key, so the test can see it running and check that no
        // pause is armed meanwhile.
        f.fake.setRules({FakeAdb::held(FakeAdb::rule("set-test-provider-location"), QStringLiteral("beat%1").arg(i))});
        // One millisecond short of the interval: no beat may start.
        f.clock->advance(interval - milliseconds(1));
        ASSERT_TRUE(quiet());
        ASSERT_EQ(f.fake.calls().size(), i) << i;
        f.clock->advance(milliseconds(1));
        ASSERT_TRUE(waitUntil([&] { return f.fake.calls().size() == i + 1 && f.fake.calls().last().readyAt > 0; }));
        EXPECT_EQ(f.fake.calls().last().args, beat) << i;
        ASSERT_TRUE(testsupport::drainUntilIdle());
        EXPECT_EQ(f.clock->armed(interval), 0) << i; // no pause while the beat runs
        // Releasing the beat ends it, and the next pause is armed from that end.
        f.fake.release(QStringLiteral("beat%1").arg(i));
        ASSERT_TRUE(waitUntil([&] { return f.fake.calls().last().endedAt > 0; }));
    }
    EXPECT_EQ(f.fake.calls().first().args, shell(adb::setupCommand(10.5, -20.25)));

    // A stop ends it: no beat after the stop command.
    ASSERT_TRUE(waitUntil([&] { return f.clock->armed(interval) == 1; }));
    ASSERT_TRUE(finish(f.engine.stop(std::nullopt)).done());
    EXPECT_FALSE(f.engine.heartbeatRunning());
    const qsizetype count = f.fake.calls().size();
    EXPECT_EQ(f.fake.calls().last().args, shell(adb::stopCommand()));
    // Three intervals later, no beat has run and no pause is armed.
    f.clock->advance(interval * 3);
    ASSERT_TRUE(quiet());
    EXPECT_EQ(f.fake.calls().size(), count);
    EXPECT_EQ(f.clock->armed(interval), 0);
}

TEST(AndroidEngine, OneHeartbeatFollowsTheNewestSetUpAndEndsAfterAFailedUpdate)
{
    EngineWithFake f;
    const milliseconds interval = f.timing.heartbeatInterval;
    // Starting a second phone ends the first phone's heartbeat, so only one pause is armed.
    ASSERT_FALSE(finish(f.engine.startOrUpdate("FIRST", 1, 1, "x")).failed());
    ASSERT_FALSE(finish(f.engine.startOrUpdate("SECOND", 2, 2, "y")).failed());
    // The first phone's heartbeat has ended: one pause is armed, and every beat is the second phone's.
    ASSERT_TRUE(quiet());
    EXPECT_EQ(f.clock->armed(interval), 1);
    const QStringList secondBeat = shell(adb::updateCommand(2, 2), "SECOND");
    // Each advance by one interval yields exactly one more call, SECOND's update at 2,2, and arms
    // exactly one new pause.
    for (int beat = 1; beat <= 2; ++beat) {
        const qsizetype before = f.fake.calls().size();
        f.clock->advance(interval);
        ASSERT_TRUE(waitUntil([&] { return f.clock->armed(interval) == 1 && f.fake.calls().size() == before + 1; }));
        ASSERT_TRUE(quiet());
        EXPECT_EQ(f.fake.calls().size(), before + 1);
        EXPECT_EQ(f.fake.calls().last().args, secondBeat) << beat;
    }

    // A queued update that fails leaves the provider uninitialised: the heartbeat stops at its next beat.
    f.fake.setRules({FakeAdb::rule("shell", "", 1)});
    EXPECT_TRUE(f.engine.enqueueLiveUpdate("SECOND", 3, 3, "z"));
    // liveFailureCount counts failed queued updates; it is waited for because the queued update
    // runs asynchronously.
    ASSERT_TRUE(waitUntil([&] { return f.engine.liveFailureCount() == 1; }));
    ASSERT_TRUE(quiet());
    const qsizetype count = f.fake.calls().size();
    // The next beat does not run and no pause is armed again, nor after three more intervals.
    f.clock->advance(interval);
    ASSERT_TRUE(quiet());
    EXPECT_EQ(f.fake.calls().size(), count);
    EXPECT_EQ(f.clock->armed(interval), 0);
    f.clock->advance(interval * 3);
    ASSERT_TRUE(quiet());
    EXPECT_EQ(f.fake.calls().size(), count);
}

TEST(AndroidEngine, QueueAppliesTheCurrentUpdateThenOnlyTheNewest)
{
    EngineWithFake f;
    ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 1, 1, "start")).failed());
    // The held rule keeps update "a" running until the test releases it.
    f.fake.setRules({FakeAdb::held(FakeAdb::rule("set-test-provider-location"), "update")});
    EXPECT_TRUE(f.engine.enqueueLiveUpdate(kSerial, 2, 2, "a"));
    // Call 2 is update "a", after the start's set-up.
    ASSERT_TRUE(waitUntil([&] { return f.fake.calls().size() == 2; }));
    // b, c and d are queued while "a" runs; each replaces the one waiting, so only d runs after
    // the release: three calls in all.
    EXPECT_TRUE(f.engine.enqueueLiveUpdate(kSerial, 3, 3, "b"));
    EXPECT_TRUE(f.engine.enqueueLiveUpdate(kSerial, 4, 4, "c"));
    EXPECT_TRUE(f.engine.enqueueLiveUpdate(kSerial, 5, 5, "d"));
    f.fake.release("update");
    ASSERT_TRUE(waitUntil([&] { return f.fake.calls().size() == 3 && f.fake.calls().last().endedAt > 0; }));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(argsOf(f.fake.calls()).mid(1), (QList<QStringList>{
                                                 shell(adb::updateCommand(2, 2)),
                                                 shell(adb::updateCommand(5, 5)),
                                             }));
}

QList<FakeAdbCall> callsAt(const FakeAdb& fake, int latitude)
{
    // Finds calls by the latitude text in their command; latitude 22 matches "--location
    // 22.0000000,". Both update and set-up commands carry it, which tells the calls of one step
    // apart.
    return fake.callsMatching(QStringLiteral("--location %1.0000000,").arg(latitude));
}

bool finishedAt(const FakeAdb& fake, int latitude)
{
    // True once the latest call at that latitude has ended.
    const auto calls = callsAt(fake, latitude);
    return !calls.isEmpty() && calls.last().endedAt > 0;
}

TEST(AndroidEngine, QueueRefusesAfterTwoFailuresUntilAStartOrStop)
{
    EngineWithFake f;
    // Every shell command fails; no start was made, and the queue still accepts updates, at
    // latitudes 11 and 12.
    f.fake.setRules({FakeAdb::rule("shell", "", 1)});
    for (int failure = 1; failure <= 2; ++failure) {
        EXPECT_TRUE(f.engine.enqueueLiveUpdate(kSerial, 10 + failure, 0, "x"));
        ASSERT_TRUE(waitUntil([&] { return f.engine.liveFailureCount() == failure; }));
    }
    // After two failures enqueue returns false and runs nothing: no call at latitude 19.
    EXPECT_FALSE(f.engine.enqueueLiveUpdate(kSerial, 19, 9, "refused"));
    ASSERT_TRUE(quiet());
    EXPECT_TRUE(callsAt(f.fake, 19).isEmpty());

    // A confirmed start takes updates again.
    f.fake.setRules({});
    // A successful start resets the failure count to zero.
    ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 21, 1, "x")).failed());
    EXPECT_EQ(f.engine.liveFailureCount(), 0);
    EXPECT_TRUE(f.engine.enqueueLiveUpdate(kSerial, 22, 2, "y"));
    ASSERT_TRUE(waitUntil([&] { return finishedAt(f.fake, 22); }));
    EXPECT_EQ(callsAt(f.fake, 22).first().args, shell(adb::updateCommand(22, 2)));

    // After a failed queued update the next one sets up again, even for the same phone.
    f.fake.setRules({FakeAdb::rule("shell", "", 1)});
    // This update at latitude 23 fails, so the engine no longer counts the provider as set up.
    EXPECT_TRUE(f.engine.enqueueLiveUpdate(kSerial, 23, 3, "z"));
    ASSERT_TRUE(waitUntil([&] { return f.engine.liveFailureCount() == 1; }));
    f.fake.setRules({});
    EXPECT_TRUE(f.engine.enqueueLiveUpdate(kSerial, 24, 4, "w"));
    ASSERT_TRUE(waitUntil([&] { return finishedAt(f.fake, 24); }));
    // The next queued update, at 24, runs only the set-up command, with no fast update tried
    // first.
    EXPECT_EQ(argsOf(callsAt(f.fake, 24)), (QList<QStringList>{shell(adb::setupCommand(24, 4))}));
    // Waited for because the count is reset only when the queued set-up has finished.
    ASSERT_TRUE(waitUntil([&] { return f.engine.liveFailureCount() == 0; }));

    // A stop also clears the count.
    f.fake.setRules({FakeAdb::rule("shell", "", 1)});
    EXPECT_TRUE(f.engine.enqueueLiveUpdate(kSerial, 25, 5, "v"));
    ASSERT_TRUE(waitUntil([&] { return f.engine.liveFailureCount() == 1; }));
    // A stop also brings the count back to zero.
    ASSERT_TRUE(finish(f.engine.stop(std::nullopt)).done());
    EXPECT_EQ(f.engine.liveFailureCount(), 0);
}

TEST(AndroidEngine, StopWithoutSerialOrSessionRunsNothing)
{
    EngineWithFake f;
    // With neither a session nor a serial, stop resolves with a default result and runs no adb
    // command.
    const auto nothing = finish(f.engine.stop(std::nullopt));
    ASSERT_TRUE(nothing.done());
    EXPECT_EQ(*nothing.box->value, AndroidStopResult{});
    EXPECT_TRUE(f.fake.calls().isEmpty());
    // With a serial, stop runs the stop command on that phone even without a session.
    ASSERT_TRUE(finish(f.engine.stop(QStringLiteral("GIVEN"))).done());
    EXPECT_EQ(argsOf(f.fake.calls()), (QList<QStringList>{shell(adb::stopCommand(), "GIVEN")}));
}

TEST(AndroidEngine, StopSaysWhetherThePhoneTookTheRemoval)
{
    const QString gone = QStringLiteral("adb: device 'R58M12ABC' not found\n");
    const struct {
        const char* name;
        QJsonObject rule;
        bool hangs;                   // never ends by itself: ended by the time-out
        std::optional<QString> other; // the stop names a phone this engine does not drive
        AndroidStopResult expected;
    } cases[] = {
        {"taken", FakeAdb::rule("remove-test-provider"), false, std::nullopt, {true, QString(), kSerial}},
        {"phone gone", FakeAdb::rule("remove-test-provider", gone, 1), false, std::nullopt, {false, gone, kSerial}},
        {"no answer",
         FakeAdb::held(FakeAdb::rule("remove-test-provider", ""), "never"),
         true,
         std::nullopt,
         {false, QStringLiteral("Android USB command failed."), kSerial}},
        // Another phone (one an earlier run left simulated) says for itself whether it took the removal; the
        // running session goes on either way.
        {"other phone taken",
         FakeAdb::rule("remove-test-provider"),
         false,
         QStringLiteral("OTHER"),
         {true, QString(), QStringLiteral("OTHER")}},
        {"other phone gone",
         FakeAdb::rule("remove-test-provider", gone, 1),
         false,
         QStringLiteral("OTHER"),
         {false, gone, QStringLiteral("OTHER")}},
    };
    for (const auto& c : cases) {
        EngineWithFake f;
        ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 1, 1, "x")).failed()) << c.name;
        f.fake.setRules({c.rule});
        // A nullopt serial stops the driven phone, kSerial.
        const auto stopped = watch(f.engine.stop(c.other));
        if (c.hangs) {
            // Two calls: the start's set-up, then the held stop, now running.
            ASSERT_TRUE(waitUntil([&] { return f.fake.calls().size() == 2 && f.fake.calls().last().readyAt > 0; }));
            ASSERT_TRUE(testsupport::drainUntilIdle());
            EXPECT_FALSE(stopped.done()) << c.name;
            // stopTimeout (1006 ms) ends the hung stop.
            f.clock->advance(f.timing.stopTimeout);
        }
        ASSERT_TRUE(stopped.finish()) << c.name;
        // The stop itself never fails; a phone that did not take the removal shows in the returned
        // result.
        EXPECT_FALSE(stopped.failed()) << c.name;
        EXPECT_EQ(stopped.box->value->confirmed, c.expected.confirmed) << c.name;
        EXPECT_EQ(stopped.box->value->failure, c.expected.failure) << c.name;
        EXPECT_EQ(stopped.box->value->serial, c.expected.serial) << c.name;
        // The heartbeat goes on only when the stop named another phone.
        EXPECT_EQ(f.engine.heartbeatRunning(), c.other.has_value()) << c.name;
        ASSERT_TRUE(quiet());
    }
}

TEST(AndroidEngine, StopAfterStartRemovesTheProviderAndTheNextStartSetsUpAgain)
{
    EngineWithFake f;
    ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 1, 1, "x")).failed());
    // A failing stop is still a stop.
    f.fake.setRules({FakeAdb::rule("remove-test-provider gps 2>/dev/null\"", "", 1)});
    ASSERT_TRUE(finish(f.engine.stop(std::nullopt)).done());
    EXPECT_FALSE(f.engine.heartbeatRunning());
    ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 1, 1, "x")).failed());
    // The next start runs the full set-up, since the stop cleared the started state.
    EXPECT_EQ(argsOf(f.fake.calls()), (QList<QStringList>{
                                          shell(adb::setupCommand(1, 1)),
                                          shell(adb::stopCommand()),
                                          shell(adb::setupCommand(1, 1)),
                                      }));
}

TEST(AndroidEngine, StopOfAnotherPhoneKeepsTheRunningSession)
{
    EngineWithFake f;
    ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 1, 1, "x")).failed());
    ASSERT_TRUE(finish(f.engine.stop(QStringLiteral("OTHER"))).done());
    // The running phone keeps its heartbeat and its fast path, and a stop without a serial still finds it.
    EXPECT_TRUE(f.engine.heartbeatRunning());
    ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 2, 2, "y")).failed());
    ASSERT_TRUE(finish(f.engine.stop(std::nullopt)).done());
    EXPECT_FALSE(f.engine.heartbeatRunning());
    // The update at 2,2 still takes the fast path after OTHER was stopped.
    EXPECT_EQ(argsOf(f.fake.calls()), (QList<QStringList>{
                                          shell(adb::setupCommand(1, 1)),
                                          shell(adb::stopCommand(), QStringLiteral("OTHER")),
                                          shell(adb::updateCommand(2, 2)),
                                          shell(adb::stopCommand()),
                                      }));
}

// The removal from a phone the engine does not drive (one an earlier run left simulated) runs beside whatever the
// engine does for its own phone: a first set-up under way goes on and succeeds, and an update of the driven phone does
// not wait for it; only a start on that same phone waits until the removal has ended.
TEST(AndroidEngine, StopOfAnotherPhoneRunsBesideTheDrivenPhonesSetUpAndUpdates)
{
    EngineWithFake f;
    const QString other = QStringLiteral("OTHER");
    // Both the set-up on kSerial and the removal on OTHER are held, so they can run at the same
    // time.
    f.fake.setRules(
        {FakeAdb::held(FakeAdb::rule("appops"), "setup"),
         FakeAdb::held(FakeAdb::rule("-s OTHER shell cmd location providers set-test-provider-enabled gps false"),
                       "removal")});
    const auto started = watch(f.engine.startOrUpdate(kSerial, 1, 1, "x"));
    ASSERT_TRUE(waitUntil([&] { return f.fake.calls().size() == 1; }));
    const auto removed = watch(f.engine.stop(other));
    // The removal is sent while the set-up is still held.
    ASSERT_TRUE(waitUntil([&] { return f.fake.calls().size() == 2; })); // sent while the set-up runs
    f.fake.release("setup");
    ASSERT_TRUE(started.finish());
    EXPECT_FALSE(started.failed()) << started.errorText().toStdString();
    EXPECT_TRUE(f.engine.heartbeatRunning());

    // The fast update of the driven phone ends while the removal is still held.
    ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 2, 2, "y")).failed()); // the removal still runs
    // A start on OTHER must wait for the removal from that phone.
    const auto otherStarted = watch(f.engine.startOrUpdate(other, 3, 3, "z"));
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_FALSE(otherStarted.done()); // waits for the removal from its phone
    EXPECT_FALSE(removed.done());
    f.fake.release("removal");
    ASSERT_TRUE(removed.finish());
    ASSERT_TRUE(otherStarted.finish());
    const QList<FakeAdbCall> calls = f.fake.calls();
    ASSERT_EQ(argsOf(calls), (QList<QStringList>{
                                 shell(adb::setupCommand(1, 1)),
                                 shell(adb::stopCommand(), other),
                                 shell(adb::updateCommand(2, 2)),
                                 shell(adb::setupCommand(3, 3), other),
                             }));
    // OTHER's set-up began no earlier than its removal ended.
    EXPECT_GE(calls[3].startedAt, calls[1].endedAt);
}

TEST(AndroidEngine, StopWaitsForAnUpdateInFlightAndDropsItsResult)
{
    EngineWithFake f;
    ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 1, 1, "x")).failed());
    f.fake.setRules({FakeAdb::held(FakeAdb::rule("set-test-provider-location gps --location 2.0000000"), "moving")});
    EXPECT_TRUE(f.engine.enqueueLiveUpdate(kSerial, 2, 2, "moving"));
    ASSERT_TRUE(waitUntil([&] { return f.fake.callsMatching("2.0000000").size() == 1; }));
    // Update 3 waits in the queue behind the held update 2.
    EXPECT_TRUE(f.engine.enqueueLiveUpdate(kSerial, 3, 3, "pending"));

    // The stop waits for the running update and drops the queued one, so update 3 never runs.
    const auto stopped = watch(f.engine.stop(std::nullopt));
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_FALSE(stopped.done()); // waiting for the update
    f.fake.release("moving");
    ASSERT_TRUE(stopped.finish());
    const QList<FakeAdbCall> calls = f.fake.calls();
    ASSERT_EQ(argsOf(calls).mid(1), (QList<QStringList>{shell(adb::updateCommand(2, 2)), shell(adb::stopCommand())}));
    // The provider goes away only after the update has ended.
    EXPECT_GE(calls[2].startedAt, calls[1].endedAt);

    // Nothing of the old session comes back: no pending update, no heartbeat, the next start sets up.
    f.clock->advance(f.timing.heartbeatInterval);
    ASSERT_TRUE(quiet());
    EXPECT_EQ(f.fake.calls().size(), 3);
    EXPECT_FALSE(f.engine.heartbeatRunning());
    EXPECT_EQ(f.engine.liveFailureCount(), 0);
    ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 4, 4, "x")).failed());
    EXPECT_EQ(f.fake.calls().last().args, shell(adb::setupCommand(4, 4)));
}

TEST(AndroidEngine, StopDuringTheFirstSetUpRestoresThatPhone)
{
    EngineWithFake f;
    // The first set-up stays held, so the stop arrives while it runs.
    f.fake.setRules({FakeAdb::held(FakeAdb::rule("appops"), "setup")});
    const auto started = watch(f.engine.startOrUpdate(kSerial, 1, 1, "x"));
    ASSERT_TRUE(waitUntil([&] { return f.fake.calls().size() == 1; }));

    const auto stopped = watch(f.engine.stop(std::nullopt));
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_FALSE(stopped.done()); // waiting for the set-up
    f.fake.release("setup");
    ASSERT_TRUE(stopped.finish());
    ASSERT_TRUE(started.finish());
    // The interrupted start fails, and the stop command starts only after the set-up has ended.
    EXPECT_TRUE(started.failed());
    const QList<FakeAdbCall> calls = f.fake.calls();
    ASSERT_EQ(argsOf(calls), (QList<QStringList>{shell(adb::setupCommand(1, 1)), shell(adb::stopCommand())}));
    EXPECT_GE(calls[1].startedAt, calls[0].endedAt);
    EXPECT_FALSE(f.engine.heartbeatRunning());
}

TEST(AndroidEngine, UpdateHandedInAfterAStopBelongsToTheNewSession)
{
    EngineWithFake f;
    ASSERT_FALSE(finish(f.engine.startOrUpdate(kSerial, 1, 1, "x")).failed());
    f.fake.setRules({FakeAdb::held(FakeAdb::rule("location 2.0000000"), "old")});
    EXPECT_TRUE(f.engine.enqueueLiveUpdate(kSerial, 2, 2, "old"));
    ASSERT_TRUE(waitUntil([&] { return f.fake.calls().size() == 2; }));
    const auto stopped = watch(f.engine.stop(std::nullopt));
    // A new session starts through the queue while the old update is still running.
    EXPECT_TRUE(f.engine.enqueueLiveUpdate(kSerial, 7, 7, "new"));
    ASSERT_TRUE(testsupport::drainUntilIdle());
    EXPECT_FALSE(stopped.done());
    f.fake.release("old");
    ASSERT_TRUE(stopped.finish());
    ASSERT_TRUE(waitUntil([&] { return f.fake.callsMatching("7.0000000").size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return f.engine.heartbeatRunning(); }));
    EXPECT_EQ(argsOf(f.fake.calls()), (QList<QStringList>{
                                          shell(adb::setupCommand(1, 1)),
                                          shell(adb::updateCommand(2, 2)),
                                          shell(adb::stopCommand()),
                                          shell(adb::setupCommand(7, 7)),
                                      }));
}

} // namespace
} // namespace quillo
