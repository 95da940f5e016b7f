// The built Quillo as a user runs it, measured from outside as a task manager measures it: the share of one core that
// the whole process (every thread) takes while it holds a one-hour location nobody touches, at device pixel ratios 1
// and 2; and the time from starting the program to its first frame, and its resident memory after start, beside a Qt
// Widgets hello world (one window, one label) started and measured the same way.
//
// The app runs in a throwaway home with a full state file, the fake device tool and, for the hold, the fake phone
// behind a tunnel stand-in that relays the real mover's traffic. It draws on the xcb platform under an Xvfb of this
// program's own where Xvfb is installed, otherwise offscreen.
#include "app/core/model/store.h"
#include "benchmarks/window/full_state.h"
#include "benchmarks/window/idle_window_share.h"
#include "benchmarks/window/process_figures.h"
#include "benchmarks/window/virtual_display.h"
#include "tests/app/gui/shell/window/sandbox_home.h"
#include "tests/tetherkit/support/fake_phone.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace quillo;

namespace {

// How long the untouched hold is watched, after the resumed session has settled (its banner gone).
constexpr int kHeldSeconds = 30;
constexpr int kSettleSeconds = 8;
// Starts of each program in one measurement, taken in turns; the medians are reported.
constexpr int kStarts = 5;
// When after the program's start its memory is read.
constexpr int kResidentAfterMs = 3000;

// The app this program starts: the one built beside it, or another build's named by QUILLO_BENCHMARK_APP (to measure
// two builds with the same benchmark).
QString appProgram()
{
    const QString other = qEnvironmentVariable("QUILLO_BENCHMARK_APP");
    return other.isEmpty() ? QStringLiteral(QUILLO_APP_BINARY) : other;
}

// The environment of a program drawn on the platform: xcb on the display when there is one, offscreen otherwise.
void choosePlatform(QProcessEnvironment& environment, const VirtualDisplay* display)
{
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.remove(QStringLiteral("QUILLO_REDUCE_MOTION"));
    if (display) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display->name());
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("DISPLAY"));
    }
}

const char* platformName(const VirtualDisplay* display)
{
    return display ? "xcb on Xvfb" : "offscreen";
}

// Ends the app as a user's quit would (SIGTERM runs its quit sequence), killing it only when it does not end.
void quitApp(QProcess& app)
{
    if (app.state() == QProcess::NotRunning) {
        return;
    }
    app.terminate();
    if (!app.waitForFinished(30'000)) {
        app.kill();
        app.waitForFinished();
    }
}

// A home for the app: the full state file, the fake tools configured to show one ready iPhone.
struct AppHome {
    QTemporaryDir folder;
    QDir root{folder.path()};
    QDir fakes{root.filePath(QStringLiteral("fakes"))};
    QString data = root.filePath(QStringLiteral(".local/share"));

    bool make(const QString& udid, const QJsonObject& tunnel, bool relay)
    {
        if (!folder.isValid() || !windowtest::makeHomeFolders(root)) {
            return false;
        }
        fillState(data);
        return windowtest::writeJsonFile(fakes.filePath(QStringLiteral("ios.json")),
                                         windowtest::readyIPhoneToolConfig(fakes, udid, tunnel, relay)) &&
               windowtest::writeJsonFile(fakes.filePath(QStringLiteral("move.json")),
                                         QJsonObject{{"log", fakes.filePath(QStringLiteral("move.log"))}});
    }

    QProcessEnvironment environment(const VirtualDisplay* display) const
    {
        QProcessEnvironment environment = windowtest::sandboxEnvironment(root, fakes, QStringLiteral("offscreen"));
        choosePlatform(environment, display);
        return environment;
    }
};

// The last run left a one-hour hold on the phone, started a minute ago: the app resumes it once the phone is ready.
void storeOneHourHold(const QString& dataFolder)
{
    Store store(dataFolder);
    StoredSession session;
    session.place = Place{QUuid::createUuid(), QStringLiteral("Harbour"), QStringLiteral("Hamburg"), 53.5413, 9.9841};
    session.startedAt = QDateTime::currentDateTimeUtc().addSecs(-60);
    session.expiresAt = session.startedAt.addSecs(3600);
    session.deviceName = QStringLiteral("Test iPhone");
    session.iosVersion = QStringLiteral("18.2");
    session.motion = QStringLiteral("hold");
    store.setSession(session);
    store.save();
}

struct HoldFigures {
    double cpuShare = 0;
    double residentMiB = 0;
};

// Starts the app on the resumable hold and watches it, untouched, once the session runs on the phone.
std::optional<HoldFigures> watchHeldLocation(int ratio, const VirtualDisplay* display, QString& error)
{
    testsupport::FakePhone phone(R"({"services": {"com.apple.instruments.dtservicehub": 53001},)"
                                 R"( "live_events": ["dtx_position"]})");
    if (!phone.started()) {
        error = QString::fromStdString("the fake phone did not start: " + phone.startupError());
        return std::nullopt;
    }
    AppHome home;
    if (!home.make(QString::fromStdString(phone.field("udid")),
                   QJsonObject{{"address", QString::fromStdString(phone.field("address"))},
                               {"rsdPort", phone.rsdPort()},
                               {"userspaceTunPort", phone.tunnelPort()}},
                   true)) {
        error = QStringLiteral("the app's home could not be made");
        return std::nullopt;
    }
    storeOneHourHold(home.data);
    QProcessEnvironment environment = home.environment(display);
    environment.insert(QStringLiteral("QUILLO_MOVE_BINARY"), QStringLiteral(QUILLO_BIN_DIR "/quillo-move"));
    environment.insert(QStringLiteral("USBMUXD_SOCKET_ADDRESS"), QString::fromStdString(phone.field("usbmux_address")));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));

    QProcess app;
    app.setProcessEnvironment(environment);
    app.setWorkingDirectory(home.root.path());
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.setStandardOutputFile(QProcess::nullDevice());
    app.start(appProgram(), {});
    if (!app.waitForStarted(10'000)) {
        error = QStringLiteral("the app did not start");
        return std::nullopt;
    }
    std::fprintf(stderr, "Quillo runs as process %lld (%s, device pixel ratio %d)\n",
                 static_cast<long long>(app.processId()), platformName(display), ratio);
    if (!phone.waitForEvent({"dtx_position"}, 60'000)) {
        quitApp(app);
        error = QStringLiteral("the session was not resumed on the phone");
        return std::nullopt;
    }
    QThread::sleep(kSettleSeconds);
    const qint64 pid = app.processId();
    const double cpuBefore = cpuSeconds(pid);
    QElapsedTimer wall;
    wall.start();
    QThread::sleep(kHeldSeconds);
    const double cpu = cpuSeconds(pid) - cpuBefore;
    const double elapsed = wall.nsecsElapsed() / 1e9;
    HoldFigures figures{cpu / elapsed, residentMiB(pid)};
    const bool ranThroughout = app.state() == QProcess::Running && cpuBefore >= 0;
    quitApp(app);
    (void)phone.finish();
    if (!ranThroughout) {
        error = QStringLiteral("the app ended while it was watched");
        return std::nullopt;
    }
    return figures;
}

void BM_HeldLocationAsRun(benchmark::State& state)
{
    const int ratio = int(state.range(0));
    const VirtualDisplay server;
    const VirtualDisplay* display = server.running() ? &server : nullptr;
    HoldFigures figures;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        const auto watched = watchHeldLocation(ratio, display, error);
        if (!watched) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        figures = *watched;
    }
    // Of one core: 0.01 is 1 %.
    state.counters["processCpuShare"] = figures.cpuShare;
    state.counters["residentWhileHeld_MiB"] = figures.residentMiB;
    // The in-process figure of the same hold, beside it.
    if (const auto inProcess = inProcessIdleShare(ratio)) {
        state.counters["inProcessCpuShare"] = *inProcess;
    }
    state.SetLabel(platformName(display));
}
BENCHMARK(BM_HeldLocationAsRun)
    ->ArgName("ratio")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

struct StartFigures {
    double firstFrameMs = 0;
    double residentMiB = 0;
};

// Starts the program, waits for the line it writes on its first frame and reads its memory a while after the start;
// then ends it. The time runs from just before the start to the line's arrival.
std::optional<StartFigures> measureStart(const QString& program, const QProcessEnvironment& environment,
                                         const QString& folder)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer sinceStart;
    sinceStart.start();
    process.start(program, {});
    if (!process.waitForStarted(10'000)) {
        return std::nullopt;
    }
    StartFigures figures;
    QByteArray output;
    while (!output.contains("first frame")) {
        if (sinceStart.elapsed() > 30'000 || !process.waitForReadyRead(30'000)) {
            quitApp(process);
            std::fprintf(stderr, "no first frame from %s: %s\n", qPrintable(program), output.constData());
            return std::nullopt;
        }
        output += process.readAll();
        figures.firstFrameMs = sinceStart.nsecsElapsed() / 1e6;
    }
    const qint64 left = kResidentAfterMs - sinceStart.elapsed();
    if (left > 0) {
        QThread::msleep(static_cast<unsigned long>(left));
    }
    figures.residentMiB = residentMiB(process.processId());
    quitApp(process);
    return figures;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The app with a full state file and a ready phone, and the hello world, on one platform, in turns.
void BM_StartBesideHelloWorld(benchmark::State& state, bool onDisplay)
{
    std::optional<VirtualDisplay> server;
    if (onDisplay) {
        server.emplace();
        if (!server->running()) {
            state.SkipWithError("Xvfb is not installed");
            return;
        }
    }
    const VirtualDisplay* shown = server ? &*server : nullptr;
    std::vector<double> appFrame, appResident, helloFrame, helloResident;
    for (auto _ : state) {
        for (int run = 0; run < kStarts; ++run) {
            QTemporaryDir helloHome;
            QProcessEnvironment helloEnvironment = QProcessEnvironment::systemEnvironment();
            choosePlatform(helloEnvironment, shown);
            helloEnvironment.insert(QStringLiteral("HOME"), helloHome.path());
            helloEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), helloHome.path());
            const auto hello = measureStart(QStringLiteral(QUILLO_HELLO_WINDOW), helloEnvironment, helloHome.path());
            AppHome home;
            if (!hello ||
                !home.make(QStringLiteral("00008140-000A1B2C3D4E5F60"),
                           QJsonObject{{"address", "fd00::1"}, {"rsdPort", 58783}, {"userspaceTunPort", 61000}},
                           false)) {
                state.SkipWithError("the hello world did not start, or the app's home could not be made");
                return;
            }
            QProcessEnvironment appEnvironment = home.environment(shown);
            appEnvironment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillo.startup.info=true"));
            const auto app = measureStart(appProgram(), appEnvironment, home.root.path());
            if (!app) {
                state.SkipWithError("the app showed no first frame");
                return;
            }
            helloFrame.push_back(hello->firstFrameMs);
            helloResident.push_back(hello->residentMiB);
            appFrame.push_back(app->firstFrameMs);
            appResident.push_back(app->residentMiB);
        }
    }
    const double frame = median(appFrame);
    const double resident = median(appResident);
    state.counters["startToFirstFrame_ms"] = frame;
    state.counters["helloStartToFirstFrame_ms"] = median(helloFrame);
    state.counters["startOverHello"] = frame / median(helloFrame);
    state.counters["residentAfterStart_MiB"] = resident;
    state.counters["helloResidentAfterStart_MiB"] = median(helloResident);
    state.counters["residentOverHello"] = resident / median(helloResident);
    state.SetLabel(platformName(shown));
}
BENCHMARK_CAPTURE(BM_StartBesideHelloWorld, offscreen, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_StartBesideHelloWorld, xcb, true)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
