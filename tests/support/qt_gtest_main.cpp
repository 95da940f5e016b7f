// Test entry for every Qt-based suite: one application object for the whole run, so
// timers, QProcess, network access and QCoro coroutines work inside tests.
#include "tests/support/heap_tuning.h"
#include "tests/support/skipped_exit_status.h"

#include <QApplication>
#include <QByteArray>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::keepLargeBlocksInHeap();
    // Widgets render without a display unless a run asks for a real one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // What the last tests left queued (tasks woken by a cancel, objects deleted later) runs to its end, so a
    // leak check at exit sees only what is really lost.
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return testsupport::exitStatusAfter(result);
}
