// Test entry for the Qt suites without a window (model, engines, platform services): one application object for
// the whole run, so timers, QProcess, network access and QCoro coroutines work inside tests. It has no QtGui, so
// these suites also prove the model builds and runs without it.
#include "tests/support/heap_tuning.h"
#include "tests/support/skipped_exit_status.h"

#include <QCoreApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::keepLargeBlocksInHeap();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return testsupport::exitStatusAfter(RUN_ALL_TESTS());
}
