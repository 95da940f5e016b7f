// The main window as it starts with a full state file: time from process start to the first painted window,
// resident memory after start-up, how much of the window the one-second clock repaints during a session (only
// texts that show time should change), the CPU the window costs while a session is live and nobody touches it, and
// the CPU and the longest main-thread stall of the window while a route runs, beside the held location's.
#include "app/core/appmodel/app_model.h"
#include "app/core/appmodel/platform_services.h"
#include "app/core/model/geo.h"
#include "app/core/model/store.h"
#include "app/gui/kit/symbol_font_file.h"
#include "app/gui/shell/first_frame.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "benchmarks/appmodel/null_engines.h"
#include "benchmarks/window/full_state.h"
#include "benchmarks/window/idle_window_share.h"
#include "benchmarks/window/process_figures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPaintEvent>
#include <QProcess>
#include <QRegion>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sys/resource.h>

namespace quillo {

// The model keeps the setters of what views only read private; this benchmark puts it in a live session without a
// start.
class AppModelProbe {
public:
    static void goLive(AppModel& model, const ConnectedPhone& phone, const LiveSession& session)
    {
        model.m_devices.m_phone.set(phone);
        model.m_devices.m_phase.set(DevicePhase::ready());
        model.m_sessions.m_record.begin(session, phone);
    }
    static void setNow(AppModel& model, const QDateTime& now) { model.m_now.set(now); }
};

} // namespace quillo

using namespace quillo;

namespace {

// Tiles from a loopback port where nothing listens: the measurement never waits on the internet.
MapWorkspaceServices offlineMapServices()
{
    MapWorkspaceServices services;
    const QString nowhere = QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");
    services.tileTemplates = TileTemplates{nowhere, nowhere, nowhere};
    // Tile servers ask every client to name itself, as the real window does.
    services.mapOptions.userAgent = "QuilloTest/1.0 (+https://quillo.app)";
    return services;
}

AppModelServices nullServices()
{
    AppModelServices services;
    services.engine = std::make_unique<NullDeviceEngine>();
    services.androidEngine = std::make_unique<NullAndroidEngine>();
    return services;
}

// Records the area every widget of the window repaints.
class PaintMeter final : public QObject {
public:
    explicit PaintMeter(QWidget& window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~PaintMeter() override { qApp->removeEventFilter(this); }

    void reset()
    {
        m_painted = QRegion();
        m_byWidget.clear();
    }
    // What repainted since the reset, one line per widget: class, object name and painted area.
    QStringList breakdown() const
    {
        QStringList lines;
        for (auto it = m_byWidget.cbegin(); it != m_byWidget.cend(); ++it) {
            lines.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
        }
        return lines;
    }
    double share() const
    {
        qint64 area = 0;
        for (const QRect& rect : m_painted) {
            area += qint64(rect.width()) * rect.height();
        }
        return double(area) / (double(m_window.width()) * m_window.height());
    }
    bool painted() const { return !m_painted.isEmpty(); }
    qint64 paintEvents() const { return m_paintEvents; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->window() == &m_window) {
                ++m_paintEvents;
                const QRegion region = static_cast<QPaintEvent*>(event)->region();
                m_painted += region.translated(widget->mapTo(&m_window, QPoint(0, 0)));
                qint64 area = 0;
                for (const QRect& rect : region) {
                    area += qint64(rect.width()) * rect.height();
                }
                m_byWidget[describe(widget)] += area;
            }
        }
        return false;
    }

private:
    // Class and object name; an unnamed widget also names the nearest named ancestor.
    static QString describe(const QWidget* widget)
    {
        QString text =
            QStringLiteral("%1#%2").arg(QLatin1String(widget->metaObject()->className()), widget->objectName());
        if (widget->objectName().isEmpty()) {
            const QWidget* named = widget->parentWidget();
            while (named && named->objectName().isEmpty()) {
                named = named->parentWidget();
            }
            if (named) {
                text += QStringLiteral(" in %1#%2")
                            .arg(QLatin1String(named->metaObject()->className()), named->objectName());
            }
        }
        return text;
    }

    QWidget& m_window;
    QRegion m_painted;
    QMap<QString, qint64> m_byWidget;
    qint64 m_paintEvents = 0;
};

void BM_StartupToFirstPaint(benchmark::State& state)
{
    QTemporaryDir folder;
    QElapsedTimer filling;
    filling.start();
    fillState(folder.path());
    // Writing the fixture is not part of the app's start-up.
    const double fillSeconds = filling.nsecsElapsed() / 1e9;
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Store store(folder.path());
        AppModel model(store, nullServices());
        UpdaterController updater([](const QUrl&) { return true; });
        MainWindow window(model, updater, WindowContent::standard(offlineMapServices()), [] {});
        PaintMeter meter(window);
        window.show();
        while (!meter.painted()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (first) {
            first = false;
            state.counters["processStartToFirstPaint_ms"] = (secondsSinceProcessStart() - fillSeconds) * 1000.0;
            state.counters["residentAfterStart_MiB"] = residentMiB(QCoreApplication::applicationPid());
        }
        QCoro::waitFor(model.shutdownForQuit());
    }
}
BENCHMARK(BM_StartupToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ClockTickRepaintDuringSession(benchmark::State& state)
{
    QTemporaryDir folder;
    fillState(folder.path());
    Store store(folder.path());
    AppModel model(store, nullServices());
    UpdaterController updater([](const QUrl&) { return true; });
    MainWindow window(model, updater, WindowContent::standard(offlineMapServices()), [] {});
    window.show();
    const QDateTime start = QDateTime::currentDateTimeUtc();
    AppModelProbe::goLive(model,
                          ConnectedPhone{QStringLiteral("U"),
                                         QStringLiteral("Phone"),
                                         QStringLiteral("iPhone17,1"),
                                         QStringLiteral("iPhone 16 Pro"),
                                         QStringLiteral("18.2"),
                                         {QStringLiteral("USB")},
                                         true,
                                         DevicePlatform::ios},
                          LiveSession{Place{QUuid::createUuid(), QStringLiteral("Tower"), QString(), 48.85, 2.29},
                                      start, start.addSecs(3600)});
    // Let the window settle after the session appeared (layout, first paints).
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    PaintMeter meter(window);
    double share = 0;
    int ticks = 0;
    for (auto _ : state) {
        meter.reset();
        AppModelProbe::setNow(model, start.addSecs(++ticks));
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
        share += meter.share();
    }
    // Which widgets the last tick repainted, for finding the ones that need not.
    for (const QString& line : meter.breakdown()) {
        std::fprintf(stderr, "tick repainted %s\n", qPrintable(line));
    }
    state.counters["repaintedShareOfWindow"] = ticks ? share / ticks : 0;
    QCoro::waitFor(model.shutdownForQuit());
}
BENCHMARK(BM_ClockTickRepaintDuringSession)->Unit(benchmark::kMicrosecond)->Iterations(50);

// ---- the live window, untouched and with a route running -----------------------------------------------------

// How long a watched window is measured, and the arguments that make the program the watched window itself: the
// device pixel ratio is fixed when the application object is made, so each ratio runs in a process of its own.
constexpr int kWatchedSeconds = 12;
constexpr const char* kIdleChildArgument = "--idle-live-window";
constexpr const char* kRouteChildArgument = "--running-route-window";

// The watched window's application: while timing, it times every event handled at the top of the main loop, so
// the longest stretch in which the window could not answer shows (a paint, a step, a save).
class StallTimingApplication final : public QApplication {
public:
    using QApplication::QApplication;

    void startTiming()
    {
        m_timing = true;
        m_longestNs = 0;
        m_longestWhat.clear();
    }
    double longestStallMs() const { return m_longestNs / 1e6; }
    // The event type and the receiver's class of the longest stall.
    const QByteArray& longestStallWhat() const { return m_longestWhat; }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!m_timing || m_depth > 0) {
            ++m_depth;
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        // Read before the handler runs: it may delete the receiver.
        const int type = event->type();
        const char* receiverClass = receiver->metaObject()->className();
        QElapsedTimer timer;
        timer.start();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 elapsed = timer.nsecsElapsed();
        if (elapsed > m_longestNs) {
            m_longestNs = elapsed;
            m_longestWhat = QByteArray::number(type) + ' ' + receiverClass;
        }
        return handled;
    }

private:
    bool m_timing = false;
    int m_depth = 0;
    qint64 m_longestNs = 0;
    QByteArray m_longestWhat;
};

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage); // every thread of the process
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Runs the event loop until the condition holds or the time is up.
bool runUntil(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A phone that stays ready for the whole session, and every position taken at once.
AppModelServices readyPhoneServices()
{
    AppModelServices services = nullServices();
    auto engine = std::make_unique<NullDeviceEngine>();
    engine->devices = {ListedDevice{QStringLiteral("00008140-000A1B2C3D4E5F60"),
                                    QStringLiteral("iPhone17,1"),
                                    QStringLiteral("18.2"),
                                    {QStringLiteral("USB")}}};
    services.engine = std::move(engine);
    return services;
}

// Watches the settled window for `seconds`: the process's CPU time per second of wall time and the longest event
// handled, then the paint events of two seconds more (the meter sees every event and costs time itself). Prints
// the figures as `name=value` words; `stillRunning` tells whether what was watched lasted the whole time.
int watchWindow(StallTimingApplication& app, QWidget& window, int seconds, const std::function<bool()>& stillRunning)
{
    QElapsedTimer wall;
    app.startTiming();
    const double cpuBefore = processCpuSeconds();
    wall.start();
    runFor(seconds * 1000);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = processCpuSeconds() - cpuBefore;
    const double longestStallMs = app.longestStallMs();
    const QByteArray longestStallWhat = app.longestStallWhat();
    constexpr int kPaintSeconds = 2;
    PaintMeter meter(window);
    runFor(kPaintSeconds * 1000);
    if (!stillRunning()) {
        std::fprintf(stderr, "what was watched ended while watched\n");
        return 1;
    }
    std::printf("cpuShare=%.6f paintsPerSecond=%.3f longestStallMs=%.3f\n", cpu / elapsed,
                meter.paintEvents() / double(kPaintSeconds), longestStallMs);
    std::fflush(stdout);
    // What repainted, for finding what need not; and what the longest stall handled (event type, receiver).
    std::fprintf(stderr, "window at device pixel ratio %g, longest stall %.2f ms in event %s\n",
                 window.devicePixelRatioF(), longestStallMs, longestStallWhat.constData());
    for (const QString& line : meter.breakdown()) {
        std::fprintf(stderr, "repainted %s\n", qPrintable(line));
    }
    return 0;
}

// The watched window with a full state file on a phone that stays ready, a one-hour hold started through the
// inspector's operation, tiles from a port where nothing listens.
int idleLiveWindow(StallTimingApplication& app, int seconds)
{
    QTemporaryDir folder;
    fillState(folder.path());
    Store store(folder.path());
    AppModel model(store, readyPhoneServices());
    UpdaterController updater([](const QUrl&) { return true; });
    MainWindow window(model, updater, WindowContent::standard(offlineMapServices()), [] {});
    window.show();
    if (!runUntil([&] { return model.devicePoll().phase().kind == DevicePhase::Kind::ready; }, 20000)) {
        std::fprintf(stderr, "the phone never became ready\n");
        return 1;
    }
    // Where the user clicks: the middle of the map, so the live marker and its pulse are in view.
    model.placeChoice().pick(
        Coordinate{model.placeChoice().mapRegion().centerLatitude, model.placeChoice().mapRegion().centerLongitude});
    model.preferences().chooseSessionLength(SessionLength::oneHour);
    model.session().changeLocation();
    if (!runUntil([&] { return model.sessionRecord().session().has_value(); }, 20000)) {
        std::fprintf(stderr, "the session never started\n");
        return 1;
    }
    runFor(2000); // layout, first paints and the start's banner settle
    const int status = watchWindow(app, window, seconds, [&] { return model.sessionRecord().session().has_value(); });
    QCoro::waitFor(model.shutdownForQuit());
    return status;
}

// A directions service's road between the stops: 40 points for two stops, the same bends spread over the legs of
// more, each leg swinging some 9 m either side of the straight line as streets do.
QCoro::Task<QList<Coordinate>> roadPathStandIn(QList<Coordinate> stops, bool)
{
    QList<Coordinate> path;
    if (stops.size() < 2) {
        co_return stops;
    }
    const int perLeg = std::max(4, 39 / int(stops.size() - 1));
    for (qsizetype leg = 0; leg + 1 < stops.size(); ++leg) {
        const Coordinate from = stops[leg];
        const Coordinate to = stops[leg + 1];
        for (int i = 0; i < perLeg; ++i) {
            const double t = double(i) / perLeg;
            const double swing = i == 0 ? 0.0 : ((i % 2) ? 0.00008 : -0.00008);
            path.append({from.latitude + (to.latitude - from.latitude) * t + swing,
                         from.longitude + (to.longitude - from.longitude) * t - swing});
        }
    }
    path.append(stops.back());
    co_return path;
}

// The open panel of a GPX import: always the one file.
class OneFilePanels final : public FilePanels {
public:
    explicit OneFilePanels(QString path)
        : m_path(std::move(path))
    {}
    std::optional<QString> chooseSaveLocation(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> chooseOpenLocation(const QString&) override { return m_path; }

private:
    QString m_path;
};

// A GPX route of `count` waypoints on a ring some 800 m across the place, as a user's walk round a park.
QString writeRingRoute(const QString& folder, Coordinate centre, int count)
{
    const QString path = QDir(folder).filePath(QStringLiteral("ring.gpx"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    QByteArray gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"bench\"><rte>\n";
    for (int i = 0; i < count; ++i) {
        const Coordinate point = Geo::destination(centre, 2 * M_PI * i / count, 400.0);
        gpx += "<rtept lat=\"" + QByteArray::number(point.latitude, 'f', 7) + "\" lon=\"" +
               QByteArray::number(point.longitude, 'f', 7) + "\"><name>Waypoint " + QByteArray::number(i + 1) +
               "</name></rtept>\n";
    }
    gpx += "</rte></gpx>\n";
    file.write(gpx);
    return path;
}

// The watched window with a full state file on a phone that stays ready, running a walking route through the
// route column's start, the camera following the live place: two stops on a road path, or a GPX route of many
// waypoints. The measurement starts once the start's banner has gone.
int runningRouteWindow(StallTimingApplication& app, int seconds, int stopCount)
{
    QTemporaryDir folder;
    fillState(folder.path());
    Store store(folder.path());
    AppModelServices services = readyPhoneServices();
    services.resolveRoadPath = roadPathStandIn;
    const Coordinate centre{48.1374, 11.5755};
    const QString gpx = stopCount > 2 ? writeRingRoute(folder.path(), centre, stopCount) : QString();
    services.filePanels = std::make_unique<OneFilePanels>(gpx);
    AppModel model(store, std::move(services));
    UpdaterController updater([](const QUrl&) { return true; });
    MainWindow window(model, updater, WindowContent::standard(offlineMapServices()), [] {});
    window.show();
    if (!runUntil([&] { return model.devicePoll().phase().kind == DevicePhase::Kind::ready; }, 20000)) {
        std::fprintf(stderr, "the phone never became ready\n");
        return 1;
    }
    model.placeChoice().setSection(AppSection::route);
    model.routeEditor().setPace(TravelPace::walk);
    model.routeEditor().setRouteLoopMode(RouteLoopMode::loop);
    model.preferences().chooseSessionLength(SessionLength::oneHour);
    if (stopCount > 2) {
        model.library().importGPX();
    } else {
        model.routeEditor().chooseRouteShape(RouteShape::two);
        model.routeEditor().addStop(
            Place{QUuid::createUuid(), QStringLiteral("Marienplatz"), QString(), centre.latitude, centre.longitude});
        const Coordinate end = Geo::destination(centre, 0.8, 1200.0);
        model.routeEditor().addStop(
            Place{QUuid::createUuid(), QStringLiteral("Englischer Garten"), QString(), end.latitude, end.longitude});
    }
    if (!runUntil(
            [&] {
                return model.routeEditor().routeStops().size() == stopCount &&
                       !model.roadPathLookup().resolvingRoadRoute() &&
                       model.roadPathLookup().resolvedRoadPath().size() > 2 && model.sessionControls().canStartRoute();
            },
            20000)) {
        std::fprintf(stderr, "the route was never ready to start\n");
        return 1;
    }
    model.session().startRoute();
    const auto running = [&] {
        return model.sessionRecord().session().has_value() &&
               model.sessionMotion().motion().is(MotionMode::Kind::route);
    };
    if (!runUntil(running, 20000)) {
        std::fprintf(stderr, "the route never started\n");
        return 1;
    }
    runFor(2000); // layout, first paints and the start's banner settle
    const qint64 firstTick = model.sessionMotion().liveMoveTick();
    const int status = watchWindow(app, window, seconds, running);
    std::fprintf(stderr, "%lld steps while watched\n",
                 static_cast<long long>(model.sessionMotion().liveMoveTick() - firstTick));
    QCoro::waitFor(model.shutdownForQuit());
    return status;
}

// Runs a watched window in a process of its own at the device pixel ratio; its `name=value` figures.
std::optional<QMap<QByteArray, double>> runWatchedWindow(int ratio, const QStringList& arguments)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
    environment.remove(QStringLiteral("QUILLO_REDUCE_MOTION"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished((kWatchedSeconds + 60) * 1000) || child.exitCode() != 0) {
        return std::nullopt;
    }
    QMap<QByteArray, double> figures;
    for (const QByteArray& field : child.readAllStandardOutput().trimmed().split(' ')) {
        const QList<QByteArray> pair = field.split('=');
        figures.insert(pair.value(0), pair.value(1).toDouble());
    }
    return figures;
}

// The idle held location's share of one core at each ratio, as measured last in this run.
std::map<int, double>& idleShares()
{
    static std::map<int, double> shares;
    return shares;
}

std::optional<QMap<QByteArray, double>> runIdleLiveWindow(int ratio)
{
    auto figures = runWatchedWindow(ratio, {QString::fromLatin1(kIdleChildArgument), QString::number(kWatchedSeconds)});
    if (figures) {
        idleShares()[ratio] = figures->value("cpuShare");
    }
    return figures;
}

// The CPU time per second of wall time of the untouched window with a live session, at a device pixel ratio.
void BM_IdleLiveWindow(benchmark::State& state)
{
    const int ratio = int(state.range(0));
    QMap<QByteArray, double> figures;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto watched = runIdleLiveWindow(ratio);
        if (!watched) {
            state.SkipWithError("the watched window did not finish");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        figures = *watched;
    }
    // Of one core: 0.01 is 1 %.
    state.counters["idleLiveCpuShare"] = figures.value("cpuShare");
    state.counters["paintEventsPerSecond"] = figures.value("paintsPerSecond");
    state.counters["longestStall_ms"] = figures.value("longestStallMs");
}
BENCHMARK(BM_IdleLiveWindow)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The same window while a walking route runs and the map follows it, beside the idle held location at the same
// ratio (measured here when this run has not measured it yet): the route should cost little more than the hold.
void BM_RunningRouteWindow(benchmark::State& state)
{
    const int ratio = int(state.range(0));
    const int stops = int(state.range(1));
    QMap<QByteArray, double> figures;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto watched = runWatchedWindow(ratio, {QString::fromLatin1(kRouteChildArgument),
                                                      QString::number(kWatchedSeconds), QString::number(stops)});
        if (!watched) {
            state.SkipWithError("the watched window did not finish");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        figures = *watched;
    }
    if (!idleShares().count(ratio) && !runIdleLiveWindow(ratio)) {
        state.SkipWithError("the idle window did not finish");
        return;
    }
    const double idle = idleShares()[ratio];
    state.counters["runningRouteCpuShare"] = figures.value("cpuShare");
    state.counters["idleLiveCpuShare"] = idle;
    state.counters["routeOverIdle"] = idle > 0 ? figures.value("cpuShare") / idle : 0;
    state.counters["paintEventsPerSecond"] = figures.value("paintsPerSecond");
    state.counters["longestStall_ms"] = figures.value("longestStallMs");
}
BENCHMARK(BM_RunningRouteWindow)
    ->ArgNames({"ratio", "stops"})
    ->Args({1, 2})
    ->Args({2, 2})
    ->Args({1, 64})
    ->Args({2, 64})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

std::optional<double> inProcessIdleShare(int ratio)
{
    if (!idleShares().count(ratio) && !runIdleLiveWindow(ratio)) {
        return std::nullopt;
    }
    return idleShares()[ratio];
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    StallTimingApplication app(argc, argv);
    // The fonts are read as the app reads them.
    quillo::readSymbolFontFromTrueTypeFile();
    if (argc == 3 && qstrcmp(argv[1], kIdleChildArgument) == 0) {
        return idleLiveWindow(app, std::max(10, QByteArray(argv[2]).toInt()));
    }
    if (argc == 4 && qstrcmp(argv[1], kRouteChildArgument) == 0) {
        return runningRouteWindow(app, std::max(10, QByteArray(argv[2]).toInt()), QByteArray(argv[3]).toInt());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
