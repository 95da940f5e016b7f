// The main window as it starts with a full state file: time from process start to the first painted window,
// resident memory after start-up, and how much of the window the one-second clock repaints during a session
// (only texts that show time should change).
#include "app/appmodel/app_model.h"
#include "app/model/store.h"
#include "app/shell/main_window.h"
#include "app/shell/root_view.h"
#include "app/shell/update_controller.h"
#include "app/shell/window_content.h"
#include "benchmarks/appmodel/null_engines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPaintEvent>
#include <QRegion>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace quillo {

// The model keeps the setters of what views only read private; this benchmark puts it in a live session.
class AppModelProbe {
public:
    static void goLive(AppModel& model, const ConnectedPhone& phone, const LiveSession& session)
    {
        model.m_phone.set(phone);
        model.m_phase.set(DevicePhase::ready());
        model.m_session.set(session);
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->window() == &m_window) {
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
        UpdaterController updater([](const QUrl&) {});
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
    UpdaterController updater([](const QUrl&) {});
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
