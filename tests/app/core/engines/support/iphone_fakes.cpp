#include "support/iphone_fakes.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace quillo::testing {

namespace {

void writeJson(const QString& path, const QJsonObject& object)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QJsonDocument(object).toJson());
    }
}

QList<QJsonObject> readLog(const QString& path)
{
    QList<QJsonObject> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return entries;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty()) {
            entries.append(QJsonDocument::fromJson(line).object());
        }
    }
    return entries;
}

} // namespace

std::string IphoneFakes::fileIn(const QTemporaryDir& dir, const char* name)
{
    return QFile::encodeName(dir.filePath(QString::fromLatin1(name))).toStdString();
}

IphoneFakes::IphoneFakes()
{
    setDeviceTool({});
    setMover({});
}

void IphoneFakes::setDeviceTool(const QJsonObject& commands)
{
    writeJson(QDir(path()).filePath(QStringLiteral("ios.json")),
              QJsonObject{{QStringLiteral("log"), QDir(path()).filePath(QStringLiteral("ios.log"))},
                          {QStringLiteral("state"), path()},
                          {QStringLiteral("commands"), commands}});
}

void IphoneFakes::setMover(const QJsonObject& behaviour)
{
    QJsonObject config = behaviour;
    config.insert(QStringLiteral("log"), QDir(path()).filePath(QStringLiteral("move.log")));
    writeJson(QDir(path()).filePath(QStringLiteral("move.json")), config);
}

QList<QJsonObject> IphoneFakes::deviceToolLog() const
{
    return readLog(QDir(path()).filePath(QStringLiteral("ios.log")));
}

QList<QJsonObject> IphoneFakes::moverLog() const
{
    return readLog(QDir(path()).filePath(QStringLiteral("move.log")));
}

QList<QJsonObject> IphoneFakes::events(const QList<QJsonObject>& log, const QString& event)
{
    QList<QJsonObject> matching;
    for (const QJsonObject& entry : log) {
        if (entry.value(QStringLiteral("event")).toString() == event) {
            matching.append(entry);
        }
    }
    return matching;
}

QString IphoneFakes::workingDirectory() const
{
    return QDir(path()).filePath(QStringLiteral("Device"));
}

QString IphoneFakes::deviceToolPath()
{
    return QStringLiteral(QUILLO_FAKES_DIR "/devicetool/fake_quillo_ios.py");
}

QString IphoneFakes::moverPath()
{
    return QStringLiteral(QUILLO_FAKES_DIR "/mover/fake_quillo_move.py");
}

DeviceEngineTimings IphoneFakes::shortTimings()
{
    using ms = std::chrono::milliseconds;
    DeviceEngineTimings timings;
    // What a success path waits for (a command's answer, the tunnel's endpoint, the confirmation) gets a bound a
    // loaded machine never reaches; tests of a time-out move a clock of their own instead.
    for (ms* timeout :
         {&timings.versionTimeout, &timings.listTimeout, &timings.pairTimeout, &timings.revealTimeout,
          &timings.enableTimeout, &timings.nameTimeout, &timings.developerModeTimeout, &timings.tunnelListTimeout}) {
        *timeout = ms(30'000);
    }
    timings.tunnelReady = ms(30'000);
    timings.confirmWait = ms(30'000);
    // The waits before a stubborn helper is terminated or killed stay short. The guard against a hung mover keeps
    // its default: the end-to-end suites run the real mover on the system's clock, and it must never be killed
    // within its own bounded stop.
    timings.killGrace = ms(300);
    timings.tunnelPoll = ms(30);
    timings.tunnelTerminateWait = ms(1'000);
    timings.tunnelShutdownWait = ms(1'000);
    timings.sessionPoll = ms(20);
    timings.stopInterruptWait = ms(600);
    timings.stopTerminateWait = ms(600);
    return timings;
}

DeviceEngineOptions IphoneFakes::options(bool withMover) const
{
    DeviceEngineOptions options;
    options.timings = shortTimings();
    const QString folder = path();
    options.helperSearch = [folder, withMover] {
        HelperSearch search;
        search.deviceToolOverride = deviceToolPath();
        // An empty override with nothing in the folders searched means "no mover".
        search.moverOverride = withMover ? moverPath() : QString();
        search.appDirectory = folder;
        search.currentDirectory = folder;
        return search;
    };
    const QString working = workingDirectory();
    options.workingDirectory = [working] { return working; };
    return options;
}

std::optional<EngineError> awaitVoid(QCoro::Task<void> task)
{
    auto wrapped = [](QCoro::Task<void> inner) -> QCoro::Task<std::optional<EngineError>> {
        try {
            co_await std::move(inner);
        } catch (const EngineError& error) {
            co_return error;
        }
        co_return std::nullopt;
    };
    return QCoro::waitFor(wrapped(std::move(task)));
}

} // namespace quillo::testing
