#include "app_sandbox.h"

#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace windowtest {

void writeJson(const QString& path, const QJsonObject& object)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(object).toJson());
}

QProcessEnvironment sandboxEnvironment(const QDir& root, const QDir& fakes, const QString& platform)
{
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
    environment.remove(QStringLiteral("QUILLO_WEB_URL"));
    for (const char* tiles : {"QUILLO_TILES_STANDARD", "QUILLO_TILES_IMAGERY", "QUILLO_TILES_LABELS"}) {
        environment.insert(QString::fromLatin1(tiles), QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"));
    }
    return environment;
}

} // namespace windowtest
