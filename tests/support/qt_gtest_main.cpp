// Test entry for every Qt-based suite: one application object for the whole run, so
// timers, QProcess, network access and QCoro coroutines work inside tests.
#include <QApplication>
#include <QByteArray>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Widgets render without a display unless a run asks for a real one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
