// An app that runs the iPhone engine as Quillo does, its tunnel kept the same way, moves the phone once and then
// waits to be killed: for the tests of what the end of the app leaves the phone.
//
//   tools_engine_crash_host <working directory> <device tool> <mover> <udid> [end-forking-thread]
//
// Like Quillo it has many threads: the engine runs on one of its own, which starts every helper, beside the main
// thread and a few idle ones. Prints "live" once the phone holds the location; "failed: <why>" and exit status 1
// when it does not. With end-forking-thread the engine's thread then ends while the others go on, and "forking
// thread ended" is printed once the system has let that thread go.
#include "app/core/engines/device_engine.h"
#include "app/core/engines/engine_error.h"
#include "app/core/engines/tunnel_keeper.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

constexpr int idleThreads = 8;

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

QCoro::Task<> holdOneLocation(quillo::DeviceEngine& engine, QString udid, bool endThisThread)
{
    try {
        co_await engine.startSimulation(udid, 48.8566, 2.3522);
        say("live\n");
        if (endThisThread) {
            QThread::currentThread()->quit();
        }
    } catch (const quillo::EngineError& error) {
        std::fprintf(stdout, "failed: %s\n", qPrintable(error.description()));
        std::fflush(stdout);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    }
}

// The thread that starts every helper. Its engine is never destroyed: that would stop the helpers, and the test is
// of what the app's end, or this thread's, leaves behind.
class EngineThread final : public QThread {
public:
    EngineThread(quillo::DeviceEngineOptions options, QString udid, bool endOnceLive)
        : m_options(std::move(options))
        , m_udid(std::move(udid))
        , m_endOnceLive(endOnceLive)
    {}

    pid_t systemId() const { return m_systemId; }

protected:
    void run() override
    {
        m_systemId = ::gettid();
        auto* engine = new quillo::DeviceEngine(m_options);
        holdOneLocation(*engine, m_udid, m_endOnceLive);
        exec();
    }

private:
    quillo::DeviceEngineOptions m_options;
    QString m_udid;
    bool m_endOnceLive = false;
    std::atomic<pid_t> m_systemId{0};
};

} // namespace

int main(int argc, char** argv)
{
    using namespace quillo;
    if (isTunnelKeeperCall(argc, argv)) {
        return runTunnelKeeper(argc, argv);
    }
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool endForkingThread = arguments.size() == 6 && arguments.at(5) == QStringLiteral("end-forking-thread");
    if (arguments.size() != 5 && !endForkingThread) {
        return 2;
    }
    const QString workingDirectory = arguments.at(1);
    const QString deviceTool = arguments.at(2);
    const QString mover = arguments.at(3);

    DeviceEngineOptions options;
    options.helperSearch = [deviceTool, mover] {
        HelperSearch search;
        search.deviceToolOverride = deviceTool;
        search.moverOverride = mover;
        return search;
    };
    options.workingDirectory = [workingDirectory] { return workingDirectory; };
    options.tunnelKeeper = {QCoreApplication::applicationFilePath(), QString::fromLatin1(tunnelKeeperFlag)};
    options.timings.confirmWait = std::chrono::seconds(20);

    for (int i = 0; i < idleThreads; ++i) {
        std::thread([] {
            for (;;) {
                ::pause();
            }
        }).detach();
    }
    EngineThread engineThread(options, arguments.at(4), endForkingThread);
    // Ended: once the system has let the thread go, the helpers it started have been told whatever its end tells
    // them.
    QTimer gone;
    QObject::connect(&gone, &QTimer::timeout, [&] {
        const pid_t id = engineThread.systemId();
        if (engineThread.isFinished() && id > 0 && !QFileInfo::exists(QStringLiteral("/proc/self/task/%1").arg(id))) {
            gone.stop();
            say("forking thread ended\n");
        }
    });
    if (endForkingThread) {
        gone.start(10);
    }
    engineThread.start();
    const int status = QCoreApplication::exec();
    // Not joined: the engine's thread never ends while the helpers are held.
    std::_Exit(status);
}
