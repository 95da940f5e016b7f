// Test entry for every Qt-based suite: one application object for the whole run, so
// timers, QProcess, network access and QCoro coroutines work inside tests.
#include <QApplication>
#include <QByteArray>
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
    return result;
}
