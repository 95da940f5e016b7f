// An app that runs the iPhone engine as Quillo does, its tunnel kept the same way, moves the phone once and then
// waits to be killed: for the test of what a crash leaves the phone.
//
//   tools_engine_crash_host <working directory> <device tool> <mover> <udid>
//
// Prints "live" once the phone holds the location; "failed: <why>" and exit status 1 when it does not.
#include "app/core/engines/device_engine.h"
#include "app/core/engines/engine_error.h"
#include "app/core/engines/tunnel_keeper.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

QCoro::Task<> holdOneLocation(quillo::DeviceEngine& engine, QString udid)
{
    try {
        co_await engine.startSimulation(udid, 48.8566, 2.3522);
        std::fputs("live\n", stdout);
        std::fflush(stdout);
    } catch (const quillo::EngineError& error) {
        std::fprintf(stdout, "failed: %s\n", qPrintable(error.description()));
        std::fflush(stdout);
        QCoreApplication::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    using namespace quillo;
    if (isTunnelKeeperCall(argc, argv)) {
        return runTunnelKeeper(argc, argv);
    }
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5) {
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
    DeviceEngine engine(options);
    holdOneLocation(engine, arguments.at(4));
    return QCoreApplication::exec();
}
