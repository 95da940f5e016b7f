// The built quillo-move against the fake phone, driven the way the app drives it: positions on standard input,
// protocol lines read from standard output, log lines only on standard error.
#include "tests/helpers/quillo-move/child_process.h"
#include "tests/helpers/quillo-move/fake_phone.h"

#include <gtest/gtest.h>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillo::testing {
namespace {

using namespace std::chrono_literals;

// Listed by configWith as the phone's only service, on port 50101; the ServiceNotListed cases
// leave it out so the mover cannot find the instruments service.
constexpr const char* kHub = "com.apple.instruments.dtservicehub";
// QUILLO_BIN_DIR must expand to a string literal, because it is joined to the path by literal
// concatenation.
const std::string kMover = QUILLO_BIN_DIR "/quillo-move";
// The same mover with a 300 ms wait for the stop's reply, and for each position's when the environment asks, for a
// phone that never answers.
const std::string kShortWaitsMover = QUILLO_BIN_DIR "/quillo-move-short-waits";

// Builds the fake phone's JSON config by splicing extra in raw, so extra must be JSON members
// without braces. For example, configWith("\"devices\": []") gives {"services":
// {"com.apple.instruments.dtservicehub": 50101}, "devices": []}, and configWith("", false) gives
// {"services": {}}.
std::string configWith(const std::string& extra = "", bool listHub = true)
{
    std::string config = "{";
    config += listHub ? std::string("\"services\": {\"") + kHub + "\": 50101}" : "\"services\": {}";
    if (!extra.empty()) {
        config += ", " + extra;
    }
    return config + "}";
}

// Starts one mover aimed at a fake phone and owns the child process; the tests read and write
// through it and then call exitStatus.
class MoverRun {
public:
    MoverRun(FakePhone& phone, std::vector<std::string> extraArgs = {}, int userspacePort = 0,
             const std::string& program = kMover, std::vector<std::string> extraEnv = {})
    {
        // A userspacePort of 0 means the phone's own tunnel port. TunnelRefused passes a closed
        // port here instead, so the tunnel dial fails.
        std::vector<std::string> args{
            "--address=" + phone.field("address"), "--rsd-port=" + std::to_string(phone.rsdPort()),
            "--userspace-port=" + std::to_string(userspacePort ? userspacePort : phone.tunnelPort())};
        // Extra flags come after the endpoint flags; the --udid cases pass their udid this way.
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        // USBMUXD_SOCKET_ADDRESS points the mover's usbmux lookups at the fake phone. The empty
        // udid entry replaces any udid in the test's own environment, which the mover would
        // otherwise read (see UdidFromEnvironment).
        std::vector<std::string> env{"USBMUXD_SOCKET_ADDRESS=" + phone.field("usbmux_address"), "udid="};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        process = std::make_unique<ChildProcess>(program, args, env);
    }

    // The line feed is added here because the mover reads line by line. A failed ASSERT returns
    // from send only, not from the calling test.
    void send(const std::string& line) { ASSERT_TRUE(process->writeInput(line + "\n")); }
    std::string line(std::chrono::milliseconds timeout = 10s) { return process->readLine(timeout).value_or("<none>"); }
    // Exit status after the run, or -1 when it did not end in time.
    int exitStatus(std::chrono::milliseconds timeout = 15s)
    {
        const auto status = process->wait(timeout);
        if (!status) {
            return -1;
        }
        // Maps the raw wait status the way a shell does: a normal exit gives its code, and a death
        // by signal gives 128 plus the signal, e.g. SIGTERM (15) gives 143.
        // SignalWhileConnectingEndsTheDefaultWay relies on the second form.
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
    }

    // Held by pointer because ChildProcess's copy operations are deleted.
    std::unique_ptr<ChildProcess> process;
};

// Protocol lines never reach standard error, and standard error holds only log lines.
void expectCleanStderr(ChildProcess& process)
{
    // Each caller reaches this after exitStatus, so the error stream is complete by then.
    const std::string err = process.errorOutput();
    // "applied" and "Channel open" are standard-output protocol text. A "level" key marks the JSON
    // failure line, which also belongs on standard output only.
    EXPECT_EQ(err.find("applied"), std::string::npos) << err;
    EXPECT_EQ(err.find("Channel open"), std::string::npos) << err;
    EXPECT_EQ(err.find("\"level\""), std::string::npos) << err;
}

// The first position: the confirmation line, then its "applied" line.
void expectFirstApplied(MoverRun& mover, const std::string& position, const std::string& applied)
{
    mover.send(position);
    // The confirmation comes only with the first position the phone takes, and before that
    // position's applied line; later positions get just their applied line.
    EXPECT_EQ(mover.line(), "Channel open LocationSimulation");
    EXPECT_EQ(mover.line(), applied);
}

void expectNoDeviations(const FakePhone::Report& report)
{
    // Each deviation the phone recorded is a separate non-fatal failure, so every one is listed
    // and the test carries on.
    for (const auto& d : report.deviations) {
        ADD_FAILURE() << "fake phone deviation: " << d;
    }
}

// Sockets the mover opened toward the phone were all closed by the time it ended.
void expectStreamsClosed(const FakePhone::Report& report)
{
    // Only the counts are compared. A connection that was opened and never closed leaves one more
    // connected event than closed ones.
    EXPECT_EQ(eventsOf(report, "dtx_connected").size(), eventsOf(report, "dtx_closed").size());
    EXPECT_EQ(eventsOf(report, "rsd_connected").size(), eventsOf(report, "rsd_closed").size());
}

TEST(MoverEndToEnd, NoArgumentsFailsWithoutQueryingAnything)
{
    // The usbmux socket points nowhere. The mover must fail on the missing tunnel address before
    // it reaches any device.
    ChildProcess process(kMover, {}, {"USBMUXD_SOCKET_ADDRESS=unix:///nonexistent/usbmuxd"});
    // The failure line is JSON on standard output, since readLine reads only that stream.
    EXPECT_EQ(process.readLine(10s).value_or(""),
              "{\"level\":\"ERROR\",\"msg\":\"The developer tunnel address is missing.\"}");
    const auto status = process.wait(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_EQ(process.restOfOutput(), "");
    // Standard error stays empty because a startup failure writes only its failure line.
    EXPECT_EQ(process.errorOutput(), "");
}

TEST(MoverEndToEnd, HappyPathTwoPositionsThenEndOfInput)
{
    FakePhone phone(configWith());
    ASSERT_TRUE(phone.started());
    MoverRun mover(phone);
    expectFirstApplied(mover, "48.8583700 2.2944800", "applied 48.8583700 2.2944800");
    // A tab separator and a trailing carriage return still form a valid line.
    mover.send("-33.8567844\t151.2152967\r");
    EXPECT_EQ(mover.line(), "applied -33.8567844 151.2152967");
    mover.process->closeInput();
    EXPECT_EQ(mover.exitStatus(), 0);
    EXPECT_EQ(mover.process->restOfOutput(), "");
    expectCleanStderr(*mover.process);
    // finish comes after the mover has exited, so the report holds every event of the run,
    // including the stop and the closes.
    const auto report = phone.finish();
    expectNoDeviations(report);
    const auto positions = eventsOf(report, "dtx_position");
    ASSERT_EQ(positions.size(), 2u);
    // The phone's event records the number text it received, "48.85837", not the seven-decimal
    // form of the applied line.
    EXPECT_EQ(jsonField(positions[0], "latitude"), "48.85837");
    EXPECT_EQ(jsonField(positions[1], "longitude"), "151.2152967");
    // Closing the input led to exactly one stop of the simulation.
    EXPECT_EQ(eventsOf(report, "dtx_stop").size(), 1u);
    ASSERT_EQ(eventsOf(report, "dtx_channel").size(), 1u);
    EXPECT_EQ(jsonField(eventsOf(report, "dtx_channel")[0], "identifier"),
              "com.apple.instruments.server.services.LocationSimulation");
    // The phone's capabilities message was acknowledged.
    EXPECT_FALSE(eventsOf(report, "dtx_ack").empty());
    expectStreamsClosed(report);
}

TEST(MoverEndToEnd, SlowPhoneCoalescesToNewest)
{
    // Every reply is held for 0.4 s. Listing dtx_location_call as a live event lets waitForEvent
    // see it while the run goes on.
    FakePhone phone(configWith("\"dtx\": {\"delay\": 0.4}, \"live_events\": [\"dtx_location_call\"]"));
    ASSERT_TRUE(phone.started());
    MoverRun mover(phone);
    expectFirstApplied(mover, "0 0", "applied 0.0000000 0.0000000");
    mover.send("1 1");
    // The phone holds the call for 1 1 while the next three arrive.
    ASSERT_TRUE(phone.waitForEvent({"dtx_location_call", "\"latitude\": 1.0"}));
    // Positions 2, 3 and 4 arrive while the reply for 1 1 is still held, so only the newest of
    // them is kept.
    mover.send("2 2");
    mover.send("3 3");
    mover.send("4 4");
    EXPECT_EQ(mover.line(), "applied 1.0000000 1.0000000");
    // No applied line for 2 2 or 3 3 comes before this one; the mover went straight to the newest
    // position.
    EXPECT_EQ(mover.line(), "applied 4.0000000 4.0000000");
    mover.process->closeInput();
    EXPECT_EQ(mover.exitStatus(), 0);
    EXPECT_EQ(mover.process->restOfOutput(), "");
    const auto report = phone.finish();
    expectNoDeviations(report);
    // Three positions reached the phone: 0 0, 1 1 and 4 4.
    EXPECT_EQ(eventsOf(report, "dtx_position").size(), 3u);
}

TEST(MoverEndToEnd, StopSignalsInTheLoopStopTheSimulation)
{
    // A hangup too: the terminal the app ran in closed, and the mover gets it with the app.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // Each signal gets a fresh phone and mover, so one signal's run cannot affect the next.
        FakePhone phone(configWith());
        ASSERT_TRUE(phone.started());
        MoverRun mover(phone);
        expectFirstApplied(mover, "10 20", "applied 10.0000000 20.0000000");
        // A signal after a position has been applied is a stop request: the mover stops the
        // simulation, closes its connections and exits 0 with no failure line.
        mover.process->signal(sig);
        EXPECT_EQ(mover.exitStatus(), 0) << sig;
        EXPECT_EQ(mover.process->restOfOutput(), "");
        const auto report = phone.finish();
        expectNoDeviations(report);
        EXPECT_EQ(eventsOf(report, "dtx_stop").size(), 1u) << sig;
        expectStreamsClosed(report);
    }
}

// How the mover is told to stop: its input ends, or a signal comes.
enum class StopRequest { endOfInput, interrupt, termination, hangup };

// Turns each StopRequest into its action on the child: closing standard input, or sending one
// signal.
void requestStop(MoverRun& mover, StopRequest request)
{
    switch (request) {
    case StopRequest::endOfInput:
        mover.process->closeInput();
        break;
    case StopRequest::interrupt:
        mover.process->signal(SIGINT);
        break;
    case StopRequest::termination:
        mover.process->signal(SIGTERM);
        break;
    case StopRequest::hangup:
        mover.process->signal(SIGHUP);
        break;
    }
}

// The name becomes the gtest case name through the instantiation's lambda, so it must be a valid
// test name.
struct StopFailureCase {
    const char* name;
    StopRequest request;
    std::string phoneFault;
    std::string program;
    std::string failure;    // the text after "StopSimulateLocation: failed to stop the simulated location: "
    const char* phoneEvent; // what the phone did with the stop
};

// The fixture adds nothing; it exists only to carry StopFailureCase as the parameter.
class MoverStopFailure : public ::testing::TestWithParam<StopFailureCase> {};

// A phone that refuses the stop, or never answers it, may still report the simulated position: the mover says so
// in its failure line, after closing its connections, and exits 1.
TEST_P(MoverStopFailure, WritesTheFailureLineAndExitsOne)
{
    const StopFailureCase& c = GetParam();
    // phoneFault is spliced into the dtx section, e.g. {"dtx": {"no_stop_answer": true}}.
    FakePhone phone(configWith("\"dtx\": {" + c.phoneFault + "}"));
    ASSERT_TRUE(phone.started());
    MoverRun mover(phone, {}, 0, c.program);
    expectFirstApplied(mover, "10 20", "applied 10.0000000 20.0000000");
    requestStop(mover, c.request);
    // 8 s leaves room for the short-waits build's 300 ms stop wait and the closing of connections
    // before the failure line.
    EXPECT_EQ(mover.line(8s),
              "{\"level\":\"ERROR\",\"msg\":\"StopSimulateLocation: failed to stop the simulated location: " +
                  c.failure + "\"}");
    // Exit status 1 tells a failed stop apart from the 0 of a clean stop.
    EXPECT_EQ(mover.exitStatus(), 1);
    EXPECT_EQ(mover.process->restOfOutput(), "");
    expectCleanStderr(*mover.process);
    const auto report = phone.finish();
    expectNoDeviations(report);
    // The stop went out exactly once, and the phone refused it or left it unanswered as the case
    // says.
    EXPECT_EQ(eventsOf(report, "dtx_stop").size(), 1u);
    EXPECT_EQ(eventsOf(report, c.phoneEvent).size(), 1u);
    expectStreamsClosed(report);
}

// The phone answers the stop with this error. kRefused is how the mover renders it: the
// description, then the code and domain in parentheses.
const std::string kRefusal = R"("stop_error": {"code": 5, "domain": "X", "description": "Device locked"})";
const std::string kRefused =
    "failed invoking method 'stopLocationSimulation' with error: Device locked (Error code: 5, Domain: X)";
// Used only with kShortWaitsMover, so the stop's 300 ms wait runs out instead of the shipped 5 s.
const std::string kNoAnswer = R"("no_stop_answer": true)";
// The stop is the channel's second message, after the one position.
const std::string kTimedOut = "Timed out waiting for response for message:2 channel:1";

// Six cases: a refused stop and an unanswered stop, each reached by end of input, interrupt and
// termination.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoverStopFailure,
    ::testing::Values(
        StopFailureCase{"RefusedAtEndOfInput", StopRequest::endOfInput, kRefusal, kMover, kRefused, "dtx_stop_refused"},
        StopFailureCase{"RefusedOnInterrupt", StopRequest::interrupt, kRefusal, kMover, kRefused, "dtx_stop_refused"},
        StopFailureCase{"RefusedOnTermination", StopRequest::termination, kRefusal, kMover, kRefused,
                        "dtx_stop_refused"},
        StopFailureCase{"UnansweredAtEndOfInput", StopRequest::endOfInput, kNoAnswer, kShortWaitsMover, kTimedOut,
                        "dtx_stop_unanswered"},
        StopFailureCase{"UnansweredOnInterrupt", StopRequest::interrupt, kNoAnswer, kShortWaitsMover, kTimedOut,
                        "dtx_stop_unanswered"},
        StopFailureCase{"UnansweredOnTermination", StopRequest::termination, kNoAnswer, kShortWaitsMover, kTimedOut,
                        "dtx_stop_unanswered"}),
    [](const ::testing::TestParamInfo<StopFailureCase>& info) { return std::string(info.param.name); });

// A signal that arrives before any position is applied is not handled as a stop request; the
// process dies by that signal.
TEST(MoverEndToEnd, SignalWhileConnectingEndsTheDefaultWay)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // The channel request is never answered: the mover sits in its 5 s wait while connecting.
        FakePhone phone(configWith("\"dtx\": {\"no_channel_answer\": true}, \"live_events\": [\"dtx_channel\"]"));
        ASSERT_TRUE(phone.started());
        MoverRun mover(phone);
        // Waiting until the phone has seen the channel request makes the signal land inside the
        // mover's wait for the channel answer.
        ASSERT_TRUE(phone.waitForEvent({"dtx_channel"})) << sig;
        mover.process->signal(sig);
        // 128 plus the signal number means a death by signal, as exitStatus maps it.
        EXPECT_EQ(mover.exitStatus(), 128 + sig);
        // No output at all: no failure line is written when the signal ends the process.
        EXPECT_EQ(mover.process->restOfOutput(), "");
        // The report is not checked; finish only shuts the phone down.
        phone.finish();
    }
}

// The same fields as StopFailureCase, plus environment entries for the child and whether a first
// position succeeds before the failing one.
struct PositionFailureCase {
    const char* name;
    std::string phoneFault;
    std::string program;
    std::vector<std::string> env;
    bool firstApplied; // the phone took the first position before failing the second
    std::string failure;
    const char* phoneEvent; // what the phone did with the failed position
};

class MoverPositionFailure : public ::testing::TestWithParam<PositionFailureCase> {};

// A position the phone refuses or leaves unanswered ends the run: the phone may still hold an earlier position,
// so the mover tries the stop once, then writes the position's failure line and exits 1.
TEST_P(MoverPositionFailure, TriesTheStopOnceThenWritesTheFailureLine)
{
    const PositionFailureCase& c = GetParam();
    // phoneFault makes the phone refuse positions or leave them unanswered, as each case sets.
    FakePhone phone(configWith("\"dtx\": {" + c.phoneFault + "}"));
    ASSERT_TRUE(phone.started());
    MoverRun mover(phone, {}, 0, c.program, c.env);
    // With firstApplied false, 11 21 is the first position sent. No confirmation line comes before
    // the failure line then, because the confirmation only accompanies a position the phone took.
    if (c.firstApplied) {
        expectFirstApplied(mover, "10 20", "applied 10.0000000 20.0000000");
    }
    mover.send("11 21");
    // The failure line carries the position's own error, not anything from the stop tried after
    // it.
    EXPECT_EQ(mover.line(8s), "{\"level\":\"ERROR\",\"msg\":\"" + c.failure + "\"}");
    EXPECT_EQ(mover.exitStatus(), 1);
    EXPECT_EQ(mover.process->restOfOutput(), "");
    expectCleanStderr(*mover.process);
    const auto report = phone.finish();
    expectNoDeviations(report);
    // Only positions the phone accepted count here: one when the first was applied, otherwise
    // none.
    EXPECT_EQ(eventsOf(report, "dtx_position").size(), c.firstApplied ? 1u : 0u);
    EXPECT_EQ(eventsOf(report, c.phoneEvent).size(), 1u);
    // The stop is tried once even after the failure, and the phone answered it.
    EXPECT_EQ(eventsOf(report, "dtx_stop").size(), 1u);
    EXPECT_EQ(eventsOf(report, "dtx_stop_answered").size(), 1u);
    expectStreamsClosed(report);
}

// Three cases. RefusedLaterPosition refuses after one accepted position, and its description is
// rendered with the quotes and line feed escaped while the non-ASCII character passes through
// unescaped. RefusedFirstPosition refuses right away. UnansweredPosition leaves position message 1
// unanswered, and the environment entry cuts the position wait of the short-waits build to 300 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoverPositionFailure,
    ::testing::Values(
        PositionFailureCase{"RefusedLaterPosition",
                            R"("error_reply": {"code": 5, "domain": "X", "after": 1,
                                "description": "Device \"locked\"\n\u2014 unlock it"})",
                            kMover,
                            {},
                            true,
                            "failed invoking method 'simulateLocationWithLatitude:longitude:' with error: Device "
                            "\\\"locked\\\"\\n\xE2\x80\x94 unlock it (Error code: 5, Domain: X)",
                            "dtx_error_reply"},
        PositionFailureCase{"RefusedFirstPosition",
                            R"("error_reply": {"code": 5, "domain": "X", "description": "Device locked"})",
                            kMover,
                            {},
                            false,
                            "failed invoking method 'simulateLocationWithLatitude:longitude:' with error: Device "
                            "locked (Error code: 5, Domain: X)",
                            "dtx_error_reply"},
        PositionFailureCase{"UnansweredPosition",
                            R"("no_answer": true)",
                            kShortWaitsMover,
                            {"QUILLO_TEST_POSITION_REPLY_MS=300"},
                            false,
                            "Timed out waiting for response for message:1 channel:1",
                            "dtx_unanswered"}),
    [](const ::testing::TestParamInfo<PositionFailureCase>& info) { return std::string(info.param.name); });

TEST(MoverEndToEnd, AnUnansweredPositionIsLoggedOnStandardError)
{
    // The phone never answers a position. The mover's standard-error log must still record the
    // failed call.
    FakePhone phone(configWith("\"dtx\": {\"no_answer\": true}"));
    ASSERT_TRUE(phone.started());
    MoverRun mover(phone, {}, 0, kShortWaitsMover, {"QUILLO_TEST_POSITION_REPLY_MS=300"});
    mover.send("10 20");
    // The run ends with 1 without the test closing input, because the unanswered position ends it.
    EXPECT_EQ(mover.exitStatus(), 1);
    // The log line names the tetherkit/dtx_codec module, which shows the error came from the DTX
    // layer.
    EXPECT_NE(mover.process->errorOutput().find("INFO failed starting invoking method module=tetherkit/dtx_codec"),
              std::string::npos);
    // finish only shuts the phone down; its report is not read.
    phone.finish();
}

// Parameterised over every StopRequest, including hangup.
class MoverStopRequest : public ::testing::TestWithParam<StopRequest> {};

// Asked to stop while the phone has not answered a position yet, the mover no longer waits for that answer: the
// stop goes out at once, so the whole stop takes one reply deadline at most. The phone here never answers the
// second position; waiting for it would end in its time-out and the failure line.
TEST_P(MoverStopRequest, DoesNotWaitForAPendingPosition)
{
    // The phone answers only the first position and holds every later one unanswered.
    FakePhone phone(configWith(R"("dtx": {"answer_first": 1}, "live_events": ["dtx_location_call"])"));
    ASSERT_TRUE(phone.started());
    MoverRun mover(phone);
    expectFirstApplied(mover, "10 20", "applied 10.0000000 20.0000000");
    mover.send("11 21");
    // The stop request must come only once the phone holds the call for 11 21, so a reply is
    // really pending.
    ASSERT_TRUE(phone.waitForEvent({"dtx_location_call", "\"latitude\": 11.0"}));
    requestStop(mover, GetParam());
    // Exit 0 with no failure line: the pending position's time-out never happened.
    EXPECT_EQ(mover.exitStatus(), 0);
    EXPECT_EQ(mover.process->restOfOutput(), "");
    expectCleanStderr(*mover.process);
    const auto report = phone.finish();
    expectNoDeviations(report);
    // The held position stayed unanswered, yet the stop went out and was answered.
    EXPECT_EQ(eventsOf(report, "dtx_unanswered").size(), 1u);
    EXPECT_EQ(eventsOf(report, "dtx_stop").size(), 1u);
    EXPECT_EQ(eventsOf(report, "dtx_stop_answered").size(), 1u);
    expectStreamsClosed(report);
}

// The names lambda gives each enumerator a readable case name.
INSTANTIATE_TEST_SUITE_P(Requests, MoverStopRequest,
                         ::testing::Values(StopRequest::endOfInput, StopRequest::interrupt, StopRequest::termination,
                                           StopRequest::hangup),
                         [](const ::testing::TestParamInfo<StopRequest>& info) {
                             switch (info.param) {
                             case StopRequest::endOfInput:
                                 return std::string("EndOfInput");
                             case StopRequest::interrupt:
                                 return std::string("Interrupt");
                             case StopRequest::termination:
                                 return std::string("Termination");
                             case StopRequest::hangup:
                                 return std::string("Hangup");
                             }
                             // Reached only by a value outside the four enumerators; it keeps
                             // every path returning a string.
                             return std::string();
                         });

TEST(MoverEndToEnd, FragmentedRepliesAreAssembledAndAcknowledged)
{
    // The phone sends its replies in fragments.
    FakePhone phone(configWith("\"dtx\": {\"fragment_replies\": 3}"));
    ASSERT_TRUE(phone.started());
    MoverRun mover(phone);
    expectFirstApplied(mover, "10 20", "applied 10.0000000 20.0000000");
    // Closing the input also sends the stop, so its reply is assembled too.
    mover.process->closeInput();
    EXPECT_EQ(mover.exitStatus(), 0);
    const auto report = phone.finish();
    expectNoDeviations(report);
    // At least one reply really came in fragments, so the ack count below is tested against a
    // nonzero count.
    EXPECT_FALSE(eventsOf(report, "dtx_fragmented_reply").empty());
    // Acks: the capabilities message plus the first fragment of each fragmented reply.
    EXPECT_EQ(eventsOf(report, "dtx_ack").size(), 1 + eventsOf(report, "dtx_fragmented_reply").size());
}

TEST(MoverEndToEnd, PhoneEndingTheConnectionDuringAHoldFailsAtOnce)
{
    // The phone holds the first position for a moment, then ends the DTX connection; no further position comes.
    FakePhone phone(configWith("\"dtx\": {\"drop_after\": 1, \"drop_delay\": 0.3}"));
    ASSERT_TRUE(phone.started());
    MoverRun mover(phone);
    expectFirstApplied(mover, "10 20", "applied 10.0000000 20.0000000");
    // The failure line arrives with no further input, as soon as the DTX connection ends.
    EXPECT_EQ(mover.line(8s), "{\"level\":\"ERROR\",\"msg\":\"location simulation connection lost: EOF\"}");
    EXPECT_EQ(mover.exitStatus(), 1);
    EXPECT_EQ(mover.process->restOfOutput(), "");
    expectCleanStderr(*mover.process);
    const auto report = phone.finish();
    expectNoDeviations(report);
    // The phone made its one fault: dropping the connection.
    EXPECT_EQ(eventsOf(report, "dtx_fault").size(), 1u);
    // No stop is attempted over a connection that is gone.
    EXPECT_TRUE(eventsOf(report, "dtx_stop").empty());
}

TEST(MoverEndToEnd, MalformedLinesAreIgnored)
{
    FakePhone phone(configWith());
    ASSERT_TRUE(phone.started());
    MoverRun mover(phone);
    // Out-of-range latitude and longitude, too few or too many fields, non-numbers and NaN all
    // produce no output at all.
    for (const char* line : {"91 10", "10 181", "10", "10 20 30", "a b", "nan 10"}) {
        mover.send(line);
    }
    // The confirmation still comes with this line, so none of the ignored lines counted as a first
    // position.
    expectFirstApplied(mover, "-90 -180", "applied -90.0000000 -180.0000000");
    // The range ends, 90 and 180 like -90 and -180 above, are inclusive.
    mover.send("90 180");
    EXPECT_EQ(mover.line(), "applied 90.0000000 180.0000000");
    // Too long: ends the input. The mover stops reading there and may end before it has taken the rest of the
    // line, so the write can fail with a broken pipe; the exit without closing the input shows the line ended it.
    (void)mover.process->writeInput(std::string(70000, '7') + "\n");
    // Exit 0 without closeInput is the evidence that the overlong line ended the input.
    EXPECT_EQ(mover.exitStatus(), 0);
    EXPECT_EQ(mover.process->restOfOutput(), "");
    const auto report = phone.finish();
    expectNoDeviations(report);
    // Only the two valid positions reached the phone, and the ended input still brought one stop.
    EXPECT_EQ(eventsOf(report, "dtx_position").size(), 2u);
    EXPECT_EQ(eventsOf(report, "dtx_stop").size(), 1u);
}

// Launches the mover through ChildProcess directly, because MoverRun clears udid in the
// environment and this test sets it.
TEST(MoverEndToEnd, UdidFromEnvironment)
{
    FakePhone phone(configWith());
    ASSERT_TRUE(phone.started());
    ChildProcess mover(kMover,
                       {"--address=" + phone.field("address"), "--rsd-port=" + std::to_string(phone.rsdPort()),
                        "--userspace-port=" + std::to_string(phone.tunnelPort())},
                       {"USBMUXD_SOCKET_ADDRESS=" + phone.field("usbmux_address"), "udid=NOPE"});
    // 20 s allows for the mover's device lookup through the fake usbmux before it gives up.
    EXPECT_EQ(mover.readLine(20s).value_or(""),
              "{\"level\":\"ERROR\",\"msg\":\"Device 'NOPE' not found. Is it attached to the machine?\"}");
    ASSERT_TRUE(mover.wait(10s));
    // The log names the environment as the source of the udid, which ties the failure line to that
    // variable.
    EXPECT_NE(mover.errorOutput().find("INFO using udid from env.udid variable module=tetherkit udid=NOPE"),
              std::string::npos);
    phone.finish();
}

// expectedPrefix must start the message right after the JSON opener, and expectedPart may appear
// anywhere in the line. An empty expectedPart always matches, because find("") returns 0.
struct FailureCase {
    const char* name;
    std::string config;
    std::vector<std::string> args;
    bool closedTunnelPort;
    std::string expectedPrefix;
    std::string expectedPart;
};

class MoverStartFailure : public ::testing::TestWithParam<FailureCase> {};

// Binding to port 0 lets the kernel pick a free loopback port. The socket is closed before the
// port is returned, so nothing listens there and a dial to it is expected to be refused.
int closedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

TEST_P(MoverStartFailure, PrintsOneFailureLine)
{
    const FailureCase& c = GetParam();
    FakePhone phone(c.config);
    ASSERT_TRUE(phone.started());
    // Only TunnelRefused replaces the tunnel port with the closed one.
    MoverRun mover(phone, c.args, c.closedTunnelPort ? closedPort() : 0);
    // 20 s covers the slower start failures, such as the device and service lookups.
    const std::string line = mover.line(20s);
    const std::string prefix = "{\"level\":\"ERROR\",\"msg\":\"" + c.expectedPrefix;
    // rfind with position 0 returns 0 only when the line begins with the prefix.
    EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    EXPECT_NE(line.find(c.expectedPart), std::string::npos) << line;
    EXPECT_EQ(mover.exitStatus(), 1);
    EXPECT_EQ(mover.process->restOfOutput(), "");
    phone.finish();
}

// The quotes are backslash-escaped because the text is compared inside a JSON failure line.
const std::string kServiceNotListed =
    "instruments service \\\"com.apple.instruments.dtservicehub\\\" unavailable on 00008030-001A2B3C4D5E6F70: ";

// Each case makes startup fail at a different step. UdidMismatch passes an empty prefix, so only
// the JSON opener and the phone's reported udid are checked. The two ServiceNotListed cases differ
// only in product version, and each expects its own advice; 17.5 is written as 17.5.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoverStartFailure,
    ::testing::Values(
        FailureCase{"WrongDevice",
                    configWith(),
                    {"--udid=NOPE"},
                    false,
                    "Device 'NOPE' not found. Is it attached to the machine?",
                    ""},
        FailureCase{
            "NoDevice", configWith("\"devices\": []"), {}, false, "no iOS devices are attached to this host", ""},
        FailureCase{"TunnelRefused",
                    configWith(),
                    {},
                    true,
                    "NewWithAddrPortTUNDevice: failed to connect to device: ConnectUserSpaceTunnel: failed to dial: ",
                    ""},
        FailureCase{"GoawayDuringXpcInit",
                    configWith("\"rsd\": {\"goaway_at_step\": 1}"),
                    {},
                    false,
                    "newRsdServiceFromTcpConn: failed to create xpc connection: ",
                    "received GOAWAY"},
        FailureCase{"ServiceNotListedOnIos17",
                    configWith("\"lockdown\": {\"product_version\": \"17.5\"}", false),
                    {},
                    false,
                    kServiceNotListed + "this device runs iOS 17.5.0 and needs an active tunnel",
                    "(cause: ConnectToServiceTunnelIface: service 'com.apple.instruments.dtservicehub' is not "
                    "available in RSD"},
        FailureCase{"ServiceNotListedOnIos16",
                    configWith("\"lockdown\": {\"product_version\": \"16.7\"}", false),
                    {},
                    false,
                    kServiceNotListed + "the Developer Disk Image must be mounted",
                    "(cause: "},
        FailureCase{
            "UdidMismatch",
            configWith(
                "\"udid\": \"00008030-FFFFFFFFFFFFFFFF\", \"devices\": [{\"serial\": \"00008030-AAAAAAAAAAAAAAAA\", "
                "\"device_id\": 7}]"),
            {"--udid=00008030-AAAAAAAAAAAAAAAA"},
            false,
            "",
            "00008030-FFFFFFFFFFFFFFFF"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quillo::testing
