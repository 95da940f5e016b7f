// The main window as it starts with a full state file: time from process start to the first painted window,
// resident memory after start-up, how much of the window the one-second clock repaints during a session (only
// texts that show time should change), and the CPU the window costs while a session is live and nobody touches it.
#include "app/core/appmodel/app_model.h"
#include "app/core/model/store.h"
#include "app/gui/shell/main_window.h"
#include "app/gui/shell/root_view.h"
#include "app/gui/shell/update_controller.h"
#include "app/gui/shell/window_content.h"
#include "benchmarks/appmodel/null_engines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPaintEvent>
#include <QProcess>
#include <QRegion>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace quillo {

// The session begins a session only on a confirmed start; this benchmark sets one up without a start.
class SessionProbe {
public:
    static void beginSession(SessionLifecycle& sessions, const LiveSession& session, const ConnectedPhone& phone)
    {
        sessions.beginSession(session, phone);
    }
};

// The model keeps the setters of what views only read private; this benchmark puts it in a live session.
class AppModelProbe {
public:
    static void goLive(AppModel& model, const ConnectedPhone& phone, const LiveSession& session)
    {
        model.m_phone.set(phone);
        model.m_phase.set(DevicePhase::ready());
        SessionProbe::beginSession(model.m_sessions, session, phone);
    }
    static void setNow(AppModel& model, const QDateTime& now) { model.m_now.set(now); }
};

} // namespace quillo

using namespace quillo;

namespace {

// Seconds since this process started, from the kernel's record of its start.
double secondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray line = stat.readAll();
    // Fields after the command name (which may hold spaces) start after the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    return boot.tv_sec + boot.tv_nsec / 1e9 - startTicks / double(sysconf(_SC_CLK_TCK));
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return -1;
}

// A state file as a long-time user has it: full history, many favourites and saved routes.
void fillState(const QString& folder)
{
    Store store(folder);
    store.onboardingDone = true;
    for (int i = 0; i < 200; ++i) {
        store.favorites.append(Place{QUuid::createUuid(), QStringLiteral("Favourite %1").arg(i),
                                     QStringLiteral("Somewhere"), 40 + i * 0.01, 2 + i * 0.01});
    }
    for (int i = 0; i < 50; ++i) {
        store.history.append(HistoryEntry{QUuid::createUuid(),
                                          Place{QUuid::createUuid(), QStringLiteral("Visited %1").arg(i),
                                                QStringLiteral("Somewhere"), 48 + i * 0.01, 9 + i * 0.01},
                                          QDateTime::currentDateTimeUtc()});
    }
    for (int r = 0; r < 40; ++r) {
        QList<Place> stops;
        for (int s = 0; s < 32; ++s) {
            stops.append(
                Place{QUuid::createUuid(), QStringLiteral("Stop %1").arg(s), QString(), 50 + s * 0.01, 8 + r * 0.01});
        }
        store.savedRoutes.append(
            SavedRoute{QUuid::createUuid(), QStringLiteral("Route %1").arg(r), stops, QDateTime::currentDateTimeUtc()});
    }
    store.save();
}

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
            state.counters["residentAfterStart_MiB"] = residentMiB();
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

// ---- the idle live window ------------------------------------------------------------------------------------

// How long the idle window is watched, and the argument that makes the program the watched window itself: the
// device pixel ratio is fixed when the application object is made, so each ratio runs in a process of its own.
constexpr int kIdleSeconds = 12;
constexpr const char* kIdleChildArgument = "--idle-live-window";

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

// The watched process: the window with a full state file on a phone that stays ready, a one-hour hold started
// through the inspector's operation, tiles from a port where nothing listens. Prints the process's CPU time per
// second of wall time and the paint events per second, once the window has settled.
int idleLiveWindow(int seconds)
{
    QTemporaryDir folder;
    fillState(folder.path());
    Store store(folder.path());
    AppModelServices services = nullServices();
    auto engine = std::make_unique<NullDeviceEngine>();
    engine->devices = {ListedDevice{QStringLiteral("00008140-000A1B2C3D4E5F60"),
                                    QStringLiteral("iPhone17,1"),
                                    QStringLiteral("18.2"),
                                    {QStringLiteral("USB")}}};
    services.engine = std::move(engine);
    AppModel model(store, std::move(services));
    UpdaterController updater([](const QUrl&) { return true; });
    MainWindow window(model, updater, WindowContent::standard(offlineMapServices()), [] {});
    window.show();
    if (!runUntil([&] { return model.phase().kind == DevicePhase::Kind::ready; }, 20000)) {
        std::fprintf(stderr, "the phone never became ready\n");
        return 1;
    }
    // Where the user clicks: the middle of the map, so the live marker and its pulse are in view.
    model.pick(Coordinate{model.mapRegion().centerLatitude, model.mapRegion().centerLongitude});
    model.chooseSessionLength(SessionLength::oneHour);
    model.changeLocation();
    if (!runUntil([&] { return model.session().has_value(); }, 20000)) {
        std::fprintf(stderr, "the session never started\n");
        return 1;
    }
    runFor(2000); // layout, first paints and the start's banner settle
    QElapsedTimer wall;
    const double cpuBefore = processCpuSeconds();
    wall.start();
    runFor(seconds * 1000);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = processCpuSeconds() - cpuBefore;
    // What repaints, watched afterwards: the meter sees every event of the application and costs time itself.
    constexpr int kWatchedSeconds = 2;
    PaintMeter meter(window);
    runFor(kWatchedSeconds * 1000);
    if (!model.session()) {
        std::fprintf(stderr, "the session ended while watched\n");
        return 1;
    }
    std::printf("cpuShare=%.6f paintsPerSecond=%.3f\n", cpu / elapsed, meter.paintEvents() / double(kWatchedSeconds));
    std::fflush(stdout);
    // What repainted while nothing was touched, for finding what need not.
    std::fprintf(stderr, "idle window at device pixel ratio %g\n", window.devicePixelRatioF());
    for (const QString& line : meter.breakdown()) {
        std::fprintf(stderr, "idle repainted %s\n", qPrintable(line));
    }
    QCoro::waitFor(model.shutdownForQuit());
    return 0;
}

// The CPU time per second of wall time of the untouched window with a live session, at a device pixel ratio.
void BM_IdleLiveWindow(benchmark::State& state)
{
    const int ratio = int(state.range(0));
    double cpuShare = 0;
    double paintsPerSecond = 0;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
        environment.remove(QStringLiteral("QUILLO_REDUCE_MOTION"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kIdleChildArgument), QString::number(kIdleSeconds)});
        if (!child.waitForFinished((kIdleSeconds + 60) * 1000) || child.exitCode() != 0) {
            state.SkipWithError("the watched window did not finish");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        for (const QByteArray& field : child.readAllStandardOutput().trimmed().split(' ')) {
            const QList<QByteArray> pair = field.split('=');
            if (pair.value(0) == "cpuShare") {
                cpuShare = pair.value(1).toDouble();
            } else if (pair.value(0) == "paintsPerSecond") {
                paintsPerSecond = pair.value(1).toDouble();
            }
        }
    }
    // Of one core: 0.01 is 1 %.
    state.counters["idleLiveCpuShare"] = cpuShare;
    state.counters["paintEventsPerSecond"] = paintsPerSecond;
}
BENCHMARK(BM_IdleLiveWindow)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kIdleChildArgument) == 0) {
        return idleLiveWindow(std::max(10, QByteArray(argv[2]).toInt()));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
