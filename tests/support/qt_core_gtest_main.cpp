// Test entry for the Qt suites without a window (model, engines, platform services): one application object for
// the whole run, so timers, QProcess, network access and QCoro coroutines work inside tests. It has no QtGui, so
// these suites also prove the model builds and runs without it.
#include "tests/support/event_drain.h"
#include "tests/support/heap_tuning.h"
#include "tests/support/skipped_exit_status.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

bool childProcessRunning()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

// What the last test left in flight (a sleep woken by its cancellation, a child process still ending) runs to its
// end, as it would in the app, so that the leak check at exit reports only what nothing would ever free.
void settleLeftovers()
{
    const QDeadlineTimer limit(std::chrono::seconds(10));
    while (!limit.hasExpired()) {
        const bool idle = testsupport::drainUntilIdle();
        if (idle && !childProcessRunning()) {
            return;
        }
        testsupport::drainPast(std::chrono::milliseconds(20));
    }
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::keepLargeBlocksInHeap();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    const int failures = RUN_ALL_TESTS();
    settleLeftovers();
    return testsupport::exitStatusAfter(failures);
}
