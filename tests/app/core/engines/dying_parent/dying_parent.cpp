// An app that dies at once: it starts the command on its command line through the engines' runner, waits until
// the file named first exists (the child writes it once it is ready), then ends itself with SIGKILL, which leaves
// no chance to clean up.
//
//   engines_dying_parent <ready file> <program> [arguments...]
#include "app/core/engines/process_runner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <signal.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        return 2;
    }
    const QString readyFile = arguments.at(1);
    QCoro::Task<quillo::ChildRun> running = quillo::runChild(arguments.at(2), arguments.mid(3), {});
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QFileInfo::exists(readyFile)) {
            ::raise(SIGKILL);
        }
    });
    poll.start(10);
    return app.exec();
}
