// A Qt Widgets hello world, the floor the app's start is measured against: one window with one label, as large as the
// app's window (a window's pixels take memory by its size). It writes a line when its first frame has been painted, as
// the app does in its start-up log, and runs until it is ended.
#include "app/gui/shell/first_frame.h"
#include "app/gui/shell/main_window.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Hello, world"));
    quillo::onFirstFrame(label, [](double milliseconds) {
        std::printf("first frame %.1f ms after the process started\n", milliseconds);
        std::fflush(stdout);
    });
    label.resize(quillo::defaultWindowSize);
    label.show();
    return QApplication::exec();
}
