// Test entry for the Qt suites without a window (model, engines, platform services): one application object for
// the whole run, so timers, QProcess, network access and QCoro coroutines work inside tests. It has no QtGui, so
// these suites also prove the model builds and runs without it.
#include <QCoreApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv)
{
#ifdef __GLIBC__
    // Large blocks (rendered images, screenshots, decoded files) come from the heap and stay there once freed:
    // mapping fresh pages for each of them cost more than drawing them.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
