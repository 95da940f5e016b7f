// Test entry for every Qt-based suite: one application object for the whole run, so timers, QProcess, network
// access and QCoro coroutines work inside tests. The window's suites run on a QApplication (built with
// QUILLO_TEST_MAIN_WIDGETS); the model's, the engines' and the platform's suites on a QCoreApplication, without
// QtGui, which also proves that the model builds and runs without it. Either way a run fails when a test left a
// child process running.
#include "tests/support/event_drain.h"
#include "tests/support/heap_tuning.h"
#include "tests/support/skipped_exit_status.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef QUILLO_TEST_MAIN_WIDGETS
#include "app/gui/kit/symbol_font_file.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <algorithm>
#include <cstdio>

namespace {

// The test program's child processes, as they stand: still running, or ended and not yet reaped.
struct Children {
    QList<pid_t> running;
    QList<pid_t> ended;
};

Children children()
{
    Children found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(tasks.filePath(task + QStringLiteral("/children")));
        if (!list.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QList<QByteArray> pids = list.readAll().simplified().split(' ');
        for (const QByteArray& text : pids) {
            const pid_t pid = text.toInt();
            if (pid <= 0) {
                continue;
            }
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            // The state follows the command name, which ends at the last ")".
            const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
            const qsizetype nameEnd = line.lastIndexOf(')');
            const bool zombie = nameEnd >= 0 && line.mid(nameEnd + 2, 1) == "Z";
            (zombie ? found.ended : found.running).append(pid);
        }
    }
    return found;
}

// What the last test left in flight (a sleep woken by its cancellation, a child process still ending, objects
// deleted later) runs to its end, as it would in the app, so that the leak check at exit reports only what nothing
// would ever free. A child that has just ended is given one more turn of the loop: the QProcess that started it learns
// of its end from there, and the task waiting on it runs on; reaping it here first would leave that task waiting for
// good. One still unreaped after that turn is a helper the engine let go to finish on its own. Returns the children
// still running after all that: a test that leaves a helper running has left the machine in a state no user would
// find.
QList<pid_t> settleLeftovers()
{
    const QDeadlineTimer limit(std::chrono::seconds(10));
    QList<pid_t> endedBefore;
    while (!limit.hasExpired()) {
        const bool idle = testsupport::drainUntilIdle();
        const Children now = children();
        const bool endsSeen =
            std::all_of(now.ended.begin(), now.ended.end(), [&](pid_t pid) { return endedBefore.contains(pid); });
        if (idle && now.running.isEmpty() && endsSeen) {
            return {};
        }
        endedBefore = now.ended;
        testsupport::drainPast(std::chrono::milliseconds(20));
    }
    return children().running;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::keepLargeBlocksInHeap();
#ifdef QUILLO_TEST_MAIN_WIDGETS
    // Widgets render without a display unless a run asks for a real one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
#endif
    TestApplication app(argc, argv);
#ifdef QUILLO_TEST_MAIN_WIDGETS
    // The symbols are drawn from the file the app reads them from.
    quillo::readSymbolFontFromTrueTypeFile();
#endif
    ::testing::InitGoogleMock(&argc, argv);
    const int failures = RUN_ALL_TESTS();
    const QList<pid_t> leftRunning = settleLeftovers();
    for (const pid_t pid : leftRunning) {
        std::fprintf(stderr, "A child process (%d) still ran 10 s after the last test.\n", static_cast<int>(pid));
    }
    return leftRunning.isEmpty() ? testsupport::exitStatusAfter(failures) : 1;
}
