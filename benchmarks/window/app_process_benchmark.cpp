// The built Quillo as a user runs it, measured from outside as a task manager measures it: the share of one core that
// the whole process (every thread) takes while it holds a one-hour location nobody touches, at device pixel ratios 1
// and 2; and the time from starting the program to its first frame, and its resident memory after start, beside a Qt
// Widgets hello world (one window, one label) started and measured the same way.
//
// The app runs in a throwaway home with a full state file (or none, for a first run under the first-run guide), the
// fake device tool and, for the hold, the fake phone behind a tunnel stand-in that relays the real mover's traffic.
// The hold draws on the xcb platform under an Xvfb of this program's own where Xvfb is installed, otherwise
// offscreen; the starts are measured offscreen, under Xvfb, and under a headless weston of this program's own where
// weston is installed.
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

// The environment of a program drawn where the benchmark has it draw.
void choosePlatform(QProcessEnvironment& environment, const Drawing& drawing)
{
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.remove(QStringLiteral("QUILLO_REDUCE_MOTION"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), drawing.platform);
    if (drawing.platform == QLatin1String("xcb")) {
        environment.insert(QStringLiteral("DISPLAY"), drawing.display);
    } else if (drawing.platform == QLatin1String("wayland")) {
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), drawing.display);
    }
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

    // A later run finds the full state file; a first run finds none, and the window opens under the first-run guide.
    bool make(const QString& udid, const QJsonObject& tunnel, bool relay, bool firstRun = false)
    {
        if (!folder.isValid() || !windowtest::makeHomeFolders(root)) {
            return false;
        }
        if (!firstRun) {
            fillState(data);
        }
        return windowtest::writeJsonFile(fakes.filePath(QStringLiteral("ios.json")),
                                         windowtest::readyIPhoneToolConfig(fakes, udid, tunnel, relay)) &&
               windowtest::writeJsonFile(fakes.filePath(QStringLiteral("move.json")),
                                         QJsonObject{{"log", fakes.filePath(QStringLiteral("move.log"))}});
    }

    QProcessEnvironment environment(const Drawing& drawing) const
    {
        QProcessEnvironment environment = windowtest::sandboxEnvironment(root, fakes, QStringLiteral("offscreen"));
        choosePlatform(environment, drawing);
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
std::optional<HoldFigures> watchHeldLocation(int ratio, const Drawing& drawing, QString& error)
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
    QProcessEnvironment environment = home.environment(drawing);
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
                 static_cast<long long>(app.processId()), drawing.label, ratio);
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
    const Drawing drawing = server.running() ? Drawing::on(server) : Drawing();
    HoldFigures figures;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        const auto watched = watchHeldLocation(ratio, drawing, error);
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
    state.SetLabel(drawing.label);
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

struct StartSeries {
    std::vector<double> frame;
    std::vector<double> resident;

    void add(const StartFigures& figures)
    {
        frame.push_back(figures.firstFrameMs);
        resident.push_back(figures.residentMiB);
    }
};

// Where the starts are drawn: offscreen, under Xvfb, or under weston beside Xvfb (a Wayland window's memory is read
// beside an X11 one's).
enum class StartPlatform { offscreen, xcb, wayland };

// The app, a later run (a full state file and a ready phone) or a first run (no state file: the first-run guide), and
// the hello world, on one platform, in turns; under Wayland the app also on X11, in the same turns.
void BM_StartBesideHelloWorld(benchmark::State& state, StartPlatform platform, bool firstRun)
{
    std::optional<VirtualDisplay> server;
    std::optional<WaylandCompositor> compositor;
    if (platform != StartPlatform::offscreen) {
        server.emplace();
        if (!server->running()) {
            state.SkipWithError("Xvfb is not installed");
            return;
        }
    }
    if (platform == StartPlatform::wayland) {
        compositor.emplace();
        if (!compositor->running()) {
            state.SkipWithError("weston is not installed");
            return;
        }
    }
    const Drawing drawing = compositor ? Drawing::on(*compositor) : server ? Drawing::on(*server) : Drawing();
    const auto startApp = [firstRun](const Drawing& on) -> std::optional<StartFigures> {
        AppHome home;
        if (!home.make(QStringLiteral("00008140-000A1B2C3D4E5F60"),
                       QJsonObject{{"address", "fd00::1"}, {"rsdPort", 58783}, {"userspaceTunPort", 61000}}, false,
                       firstRun)) {
            return std::nullopt;
        }
        QProcessEnvironment environment = home.environment(on);
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillo.startup.info=true"));
        return measureStart(appProgram(), environment, home.root.path());
    };
    StartSeries app, hello, appOnX11;
    for (auto _ : state) {
        for (int run = 0; run < kStarts; ++run) {
            QTemporaryDir helloHome;
            QProcessEnvironment helloEnvironment = QProcessEnvironment::systemEnvironment();
            choosePlatform(helloEnvironment, drawing);
            helloEnvironment.insert(QStringLiteral("HOME"), helloHome.path());
            helloEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), helloHome.path());
            const auto helloStart =
                measureStart(QStringLiteral(QUILLO_HELLO_WINDOW), helloEnvironment, helloHome.path());
            const auto appStart = startApp(drawing);
            const auto x11Start = compositor ? startApp(Drawing::on(*server)) : appStart;
            if (!helloStart || !appStart || !x11Start) {
                state.SkipWithError("the hello world or the app showed no first frame");
                return;
            }
            hello.add(*helloStart);
            app.add(*appStart);
            appOnX11.add(*x11Start);
        }
    }
    const double frame = median(app.frame);
    const double resident = median(app.resident);
    state.counters["startToFirstFrame_ms"] = frame;
    state.counters["helloStartToFirstFrame_ms"] = median(hello.frame);
    state.counters["startOverHello"] = frame / median(hello.frame);
    state.counters["residentAfterStart_MiB"] = resident;
    state.counters["helloResidentAfterStart_MiB"] = median(hello.resident);
    state.counters["residentOverHello"] = resident / median(hello.resident);
    if (compositor) {
        state.counters["residentOnX11_MiB"] = median(appOnX11.resident);
        state.counters["residentOverX11"] = resident / median(appOnX11.resident);
    }
    state.SetLabel(std::string(drawing.label) + (firstRun ? ", first run" : ", later run"));
}
BENCHMARK_CAPTURE(BM_StartBesideHelloWorld, offscreen, StartPlatform::offscreen, false)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_StartBesideHelloWorld, offscreen_first_run, StartPlatform::offscreen, true)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_StartBesideHelloWorld, xcb, StartPlatform::xcb, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_StartBesideHelloWorld, xcb_first_run, StartPlatform::xcb, true)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_StartBesideHelloWorld, wayland, StartPlatform::wayland, false)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_StartBesideHelloWorld, wayland_first_run, StartPlatform::wayland, true)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
