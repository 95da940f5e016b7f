/*
 * Gives the app a throwaway home and tells it where to find the fake phone tools. makeHomeFolders
 * makes the folders that sandboxEnvironment then names as the app's XDG folders. writeJsonFile
 * puts a configuration on disk, such as the object that readyIPhoneToolConfig builds.
 * sandboxEnvironment points the fake tools at ios.json and move.json in `fakes`, so those files
 * belong there before the app starts.
 */
#include "sandbox_home.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace windowtest {

bool writeJsonFile(const QString& path, const QJsonObject& object)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const QByteArray text = QJsonDocument(object).toJson();
    // A short write also returns false, so a disk that fills partway counts as a failure, not only
    // a failed open.
    return file.write(text) == text.size();
}

bool makeHomeFolders(const QDir& root)
{
    for (const char* folder : {".local/share", ".config", ".cache", "runtime", "fakes"}) {
        if (!root.mkpath(QString::fromLatin1(folder))) {
            return false;
        }
    }
    // Mode 0700, owner only: Qt checks XDG_RUNTIME_DIR and warns when the folder has any other
    // mode.
    return QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QJsonObject readyIPhoneToolConfig(const QDir& fakes, const QString& udid, const QJsonObject& tunnel, bool relay)
{
    const auto answer = [](const QString& line) { return QJsonObject{{"lines", QJsonArray{line}}}; };
    QJsonObject tunnelStart{
        {"lines", QJsonArray{R"({"level":"INFO","msg":"tunnel info server","tunnelInfoPort":{port}})"}},
        {"tunnel", tunnel}};
    // The relay key is added only when asked; without it, the tunnel start answer has just its
    // lines and its endpoint.
    if (relay) {
        tunnelStart.insert(QStringLiteral("relay"), true);
    }
    return QJsonObject{
        {"log", fakes.filePath(QStringLiteral("ios.log"))},
        {"state", fakes.path()},
        {"commands",
         QJsonObject{
             {"version", answer(R"({"version":"1.0.0"})")},
             {"list", answer(QStringLiteral(R"({"deviceList":[{"Udid":"%1","ProductType":"iPhone17,1",)"
                                            R"("ProductVersion":"18.2","ConnectionType":"USB"}]})")
                                 .arg(udid))},
             {"devicename", answer(R"({"devicename":"Test iPhone"})")},
             {"devmode get", answer(R"({"DeveloperModeEnabled":true})")},
             {"tunnel start", tunnelStart},
         }},
    };
}

QProcessEnvironment sandboxEnvironment(const QDir& root, const QDir& fakes, const QString& platform)
{
    // Starting from the runner's own environment keeps DISPLAY and PATH; every key below then
    // overrides or removes what the runner had.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("QUILLO_IOS_BINARY"),
                       QStringLiteral(QUILLO_FAKES_DIR "/devicetool/fake_quillo_ios.py"));
    environment.insert(QStringLiteral("QUILLO_MOVE_BINARY"),
                       QStringLiteral(QUILLO_FAKES_DIR "/mover/fake_quillo_move.py"));
    environment.insert(QStringLiteral("QUILLO_ADB_BINARY"), QStringLiteral(QUILLO_FAKES_DIR "/adb/fake_adb.py"));
    environment.insert(QStringLiteral("FAKE_IOS_CONFIG"), fakes.filePath(QStringLiteral("ios.json")));
    environment.insert(QStringLiteral("FAKE_MOVE_CONFIG"), fakes.filePath(QStringLiteral("move.json")));
    environment.insert(QStringLiteral("FAKE_ADB_DIR"), fakes.path());
    // Removed rather than set, so a value in the runner's environment cannot reach the app.
    environment.remove(QStringLiteral("QUILLO_WEB_URL"));
    for (const char* tiles : {"QUILLO_TILES_STANDARD", "QUILLO_TILES_IMAGERY", "QUILLO_TILES_LABELS"}) {
        // Nothing listens on loopback port 9, so every tile request fails on this machine;
        // {z}/{x}/{y} stay for the app to fill.
        environment.insert(QString::fromLatin1(tiles), QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"));
    }
    return environment;
}

} // namespace windowtest
