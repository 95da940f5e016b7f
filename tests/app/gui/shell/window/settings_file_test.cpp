// The built Quillo's optional settings file, with the map tile templates: read from "Quillo/Quillo.conf" in the
// configuration folder; a file where versions without an organisation name read it ("Unknown Organization/
// Quillo.conf") is copied there once and left where it was. The tile cache stays in "Quillo/tiles" of the cache folder.
#include "app/core/model/store.h"
#include "app_sandbox.h"
#include "support/tile_server.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& contents)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

struct SettingsFiles {
    const char* name;
    bool earlier; // a file at the earlier place, naming the tile server "earlier"
    bool current; // a file at the settings file's place, naming the tile server "current"
};

void PrintTo(const SettingsFiles& row, std::ostream* out)
{
    *out << row.name;
}

class SettingsFile : public ::testing::TestWithParam<SettingsFiles> {};

} // namespace

TEST_P(SettingsFile, IsReadFromTheAppsOwnFolder)
{
    const SettingsFiles& row = GetParam();
    QTemporaryDir home;
    const QDir root(home.path());
    windowtest::makeHome(root);
    const QDir fakes(root.filePath(QStringLiteral("fakes")));
    windowtest::writeIdleDeviceTool(fakes);
    {
        // The guide done, so that the map shows and asks for tiles.
        quillo::Store store(root.filePath(QStringLiteral(".local/share")));
        store.onboardingDone = true;
        store.save();
    }
    const QDir config(root.filePath(QStringLiteral(".config")));
    const QString earlierPath = config.filePath(QStringLiteral("Unknown Organization/Quillo.conf"));
    const QString currentPath = config.filePath(QStringLiteral("Quillo/Quillo.conf"));
    quillo::testing::TileServer earlierTiles;
    quillo::testing::TileServer currentTiles;
    const auto settings = [](const quillo::testing::TileServer& server) {
        return "[map]\nstandardTiles=" + server.tileTemplate().toUtf8() + "\n";
    };
    if (row.earlier) {
        write(earlierPath, settings(earlierTiles));
    }
    if (row.current) {
        write(currentPath, settings(currentTiles));
    }

    QProcessEnvironment environment = windowtest::sandboxEnvironment(root, fakes, QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("QUILLO_TILES_STANDARD")); // it would win over the file
    QProcess app;
    ASSERT_TRUE(windowtest::startApp(app, root, environment));
    // The map asks for its first tiles where the settings file read says; the cache keeps them.
    const quillo::testing::TileServer& asked = row.current || !row.earlier ? currentTiles : earlierTiles;
    if (row.current || row.earlier) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !asked.requests().isEmpty(); }, 30'000)) << "no tile asked";
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !QDir(root.filePath(QStringLiteral(".cache/Quillo/tiles")))
                            .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot);
            },
            30'000))
            << "the tiles were not cached in the app's cache folder";
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(fakes.filePath(QStringLiteral("ios.log"))).contains("list"); },
                                    30'000));
    }
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(30'000));
    EXPECT_EQ(app.exitCode(), 0);

    EXPECT_EQ(readAll(earlierPath), row.earlier ? settings(earlierTiles) : QByteArray()) << "the earlier file changed";
    EXPECT_EQ(readAll(currentPath), row.current   ? settings(currentTiles)
                                    : row.earlier ? settings(earlierTiles)
                                                  : QByteArray());
    if (row.current) {
        EXPECT_TRUE(earlierTiles.requests().isEmpty()) << "the earlier file was read over the current one";
    }
    EXPECT_EQ(QFile::exists(config.filePath(QStringLiteral("Quillo"))), row.current || row.earlier)
        << "a settings folder was made for nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Start, SettingsFile,
    ::testing::Values(SettingsFiles{"EarlierPlaceOnly", true, false}, SettingsFiles{"BothPlaces", true, true},
                      SettingsFiles{"CurrentPlaceOnly", false, true}, SettingsFiles{"None", false, false}),
    [](const ::testing::TestParamInfo<SettingsFiles>& info) { return std::string(info.param.name); });
