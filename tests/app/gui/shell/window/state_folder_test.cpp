// The built Quillo started on a data folder where a person keeps copies of the state file: a start clears only the
// temporary copy a save cut short left there, a name no person gives a file.
#include "app/core/model/store.h"
#include "app_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillo;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(StateFolder, AStartKeepsThePersonsCopiesBesideTheStateFile)
{
    QTemporaryDir home;
    const QDir root(home.path());
    windowtest::makeHome(root);
    const QDir fakes(root.filePath(QStringLiteral("fakes")));
    windowtest::writeIdleDeviceTool(fakes);
    const QString data = root.filePath(QStringLiteral(".local/share"));
    {
        Store store(data);
        store.onboardingDone = true;
        store.save();
    }
    const QDir folder = QFileInfo(Store::stateFilePath(data)).dir();
    const QStringList copies{QStringLiteral("state.json.Backup"), QStringLiteral("state.json.aBcDeF"),
                             QStringLiteral("state.json.bak")};
    for (const QString& name : copies) {
        QFile copy(folder.filePath(name));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(name.toUtf8());
    }
    const QString leftBySave = folder.filePath(QStringLiteral(".state.json.quillo-save-aB12cD"));
    ASSERT_TRUE(QFile(leftBySave).open(QIODevice::WriteOnly));

    QProcess app;
    ASSERT_TRUE(
        windowtest::startApp(app, root, windowtest::sandboxEnvironment(root, fakes, QStringLiteral("offscreen"))));
    // Up once it has asked its phone tool for phones: its store has loaded.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return readAll(fakes.filePath(QStringLiteral("ios.log"))).contains("list"); }, 30'000));
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(30'000));
    EXPECT_EQ(app.exitCode(), 0);

    for (const QString& name : copies) {
        EXPECT_EQ(readAll(folder.filePath(name)), name.toUtf8()) << name.toStdString();
    }
    EXPECT_FALSE(QFile::exists(leftBySave));
}
