// The built Quillo holding a live iPhone session through the real mover, the fake phone and a stand-in tunnel that
// relays the mover's traffic as a real tunnel does, then ended from outside: killed with SIGKILL (a crash), or hung
// up (the terminal it was started from closed, which signals its whole process group), or killed while it quits.
// However it ends, the phone gets its stop through the tunnel and nothing the app started runs on; a hangup is a
// quit, so it also leaves no stored session, and a quit cut short leaves none that the next start resumes.
#include "app/core/model/store.h"
#include "app_sandbox.h"
#include "tests/support/processes_in.h"
#include "tests/tetherkit/support/fake_phone.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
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

// A throwaway home whose stored session, a hold at the Harbour, the app resumes as soon as it starts: on the fake
// phone, through the real mover and a tunnel stand-in that relays the mover's traffic.
struct ResumingHome {
    explicit ResumingHome(testsupport::FakePhone& phone)
    {
        const QDir root(home.path());
        windowtest::makeHome(root);
        const QDir fakes(root.filePath(QStringLiteral("fakes")));
        data = root.filePath(QStringLiteral(".local/share"));
        device = QDir(data).filePath(QStringLiteral("Quillo/Device"));
        windowtest::storeResumableSession(data);
        windowtest::writeReadyIPhoneTool(fakes, QString::fromStdString(phone.field("udid")),
                                         QJsonObject{{"address", QString::fromStdString(phone.field("address"))},
                                                     {"rsdPort", phone.rsdPort()},
                                                     {"userspaceTunPort", phone.tunnelPort()}},
                                         true);
        environment = windowtest::sandboxEnvironment(root, fakes, QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QUILLO_MOVE_BINARY"), QStringLiteral(QUILLO_BIN_DIR "/quillo-move"));
        environment.insert(QStringLiteral("USBMUXD_SOCKET_ADDRESS"),
                           QString::fromStdString(phone.field("usbmux_address")));
    }

    // Starts the app in a process group of its own, as a terminal gives the app it starts.
    void start(QProcess& app) const
    {
        app.setProcessEnvironment(environment);
        app.setWorkingDirectory(home.path());
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.setChildProcessModifier([] { ::setpgid(0, 0); });
        app.start(QStringLiteral(QUILLO_APP_BINARY), {});
    }

    // Waits until every helper the app started has ended; true when none is left (any left is killed).
    bool helpersEnded() const
    {
        const bool allEnded = QTest::qWaitFor([&] { return testsupport::processesIn(device).isEmpty(); }, 20'000);
        for (const qint64 pid : testsupport::processesIn(device)) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
        return allEnded;
    }

    QTemporaryDir home;
    QString data;
    QString device;
    QProcessEnvironment environment;
};

// Waits for the phone's event (one of its "live_events"), for at most the bound; true when it came.
bool phoneSaw(testsupport::FakePhone& phone, const char* event, int boundMs)
{
    return QTest::qWaitFor([&] { return phone.waitForEvent({event}, 20).has_value(); }, boundMs);
}

// Starts the app in the home and waits until the phone has seen each event of the resume, in order; false, with the
// app killed, when one never came.
bool startResumed(const ResumingHome& home, QProcess& app, testsupport::FakePhone& phone,
                  std::initializer_list<const char*> resumeEvents)
{
    home.start(app);
    const bool live = app.waitForStarted(10'000) && std::all_of(resumeEvents.begin(), resumeEvents.end(),
                                                                [&](auto e) { return phoneSaw(phone, e, 60'000); });
    if (!live) {
        app.kill();
        app.waitForFinished();
    }
    return live;
}

TEST_P(AppEnding, LeavesThePhoneItsStopAndNothingRunning)
{
    testsupport::FakePhone phone(R"({"services": {"com.apple.instruments.dtservicehub": 53001},)"
                                 R"( "live_events": ["dtx_position", "dtx_stop"]})");
    ASSERT_TRUE(phone.started()) << phone.startupError();
    ResumingHome home(phone);
    QProcess app;
    // The session is resumed: the phone holds the stored place.
    ASSERT_TRUE(startResumed(home, app, phone, {"dtx_position"})) << "the session was not resumed on the phone";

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
        EXPECT_FALSE(Store(home.data).session().has_value()) << "a hangup must quit as any quit does";
    }

    EXPECT_TRUE(phoneSaw(phone, "dtx_stop", 30'000)) << "the phone got no stop";
    EXPECT_TRUE(home.helpersEnded()) << "helpers still ran 20 s after the app ended";
    const auto report = phone.finish();
    EXPECT_EQ(report.eventsWith({"\"dtx_stop_answered\""}).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EndedFromOutside, AppEnding,
                         ::testing::Values(Ending{"KilledWithSigkill", false}, Ending{"HungUp", true}),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// The desktop ends a slow quit (a logout's time-out): the app is quit with SIGTERM during a live hold on a phone that
// answers each call 3 s late, and killed while the quit waits for the phone's answer to its stop. The phone gets its
// stop all the same, from the mover the app leaves behind; the next start finds a session that was being quit and
// never puts the phone back on it.
TEST(QuitCutShort, TheNextStartSendsThePhoneNoPosition)
{
    testsupport::FakePhone phone(R"({"services": {"com.apple.instruments.dtservicehub": 53001},)"
                                 R"( "dtx": {"delay": 3},)"
                                 R"( "live_events": ["dtx_location_call", "dtx_position", "dtx_stop",)"
                                 R"( "dtx_stop_answered"]})");
    ASSERT_TRUE(phone.started()) << phone.startupError();
    ResumingHome home(phone);

    QProcess quitting;
    ASSERT_TRUE(startResumed(home, quitting, phone, {"dtx_location_call", "dtx_position"}))
        << "the session was not resumed on the phone";
    quitting.terminate();
    const bool stopping = phoneSaw(phone, "dtx_stop", 30'000);
    quitting.kill(); // while the phone has not answered the stop yet
    ASSERT_TRUE(quitting.waitForFinished(30'000));
    ASSERT_TRUE(stopping) << "the quit sent the phone no stop";
    EXPECT_TRUE(phoneSaw(phone, "dtx_stop_answered", 30'000)) << "the phone's stop was not seen through";
    EXPECT_TRUE(home.helpersEnded()) << "helpers still ran 20 s after the app ended";

    QProcess next;
    home.start(next);
    ASSERT_TRUE(next.waitForStarted(10'000));
    // The next start either puts the phone back on the session, or lets the session go without a word.
    const QString statePath = Store::stateFilePath(home.data);
    const auto sessionStored = [&] {
        QFile file(statePath);
        return !file.open(QIODevice::ReadOnly) ||
               QJsonDocument::fromJson(file.readAll()).object().contains(QStringLiteral("session"));
    };
    bool positionSent = false;
    const bool settled = QTest::qWaitFor(
        [&] {
            positionSent = positionSent || phone.waitForEvent({"dtx_location_call"}, 20).has_value();
            return positionSent || !sessionStored();
        },
        60'000);
    EXPECT_TRUE(settled) << "the next start neither resumed nor let the session go";
    EXPECT_FALSE(positionSent) << "the next start put the phone back where the user quit from";
    next.terminate();
    ASSERT_TRUE(next.waitForFinished(30'000));
    EXPECT_EQ(next.exitCode(), 0);
    EXPECT_TRUE(home.helpersEnded());
    const auto report = phone.finish();
    EXPECT_EQ(report.eventsWith({"\"dtx_location_call\""}).size(), 1u) << "positions sent over both runs";
    EXPECT_EQ(report.eventsWith({"\"dtx_stop_answered\""}).size(), 1u);
}

} // namespace
