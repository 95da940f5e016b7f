// A start of the built Quillo that is refused, on a real X server: started from the desktop's menu it has no terminal,
// so besides its line on standard error it shows the same words in a dialog, and ends with exit status 1 once the
// user has dismissed it. (Under the offscreen platform the same start only writes the line: window/
// single_instance_test.cpp.)
#include "app_sandbox.h"
#include "real_app_on_display.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The X key symbol of the Return key.
constexpr uint32_t returnKey = 0xff0d;

} // namespace

using RealRefusal = windowtest::RealAppOnDisplay;

TEST_F(RealRefusal, ALockOfAnotherComputerIsShownInADialogToo)
{
    const QDir appFolder(root.filePath(QStringLiteral(".local/share/Quillo")));
    ASSERT_TRUE(appFolder.mkpath(QStringLiteral(".")));
    const QString lockPath = appFolder.filePath(QStringLiteral("state.json.lock"));
    {
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("4242\nQuillo\nother-host.example\n");
    }

    QProcess app;
    ASSERT_TRUE(windowtest::startApp(
        app, root,
        windowtest::sandboxEnvironment(root, QDir(root.filePath(QStringLiteral("fakes"))), QStringLiteral("xcb")),
        QProcess::SeparateChannels));
    const std::optional<uint32_t> dialog = x11.waitForWindow(QStringLiteral("Quillo"));
    ASSERT_TRUE(dialog.has_value()) << "no dialog showed: " << app.readAllStandardError().toStdString();

    // The dialog waits for the user; the terminal has had the words already.
    EXPECT_EQ(app.state(), QProcess::Running);
    const QString expected = QStringLiteral("quillo: Quillo runs for this data folder on the computer "
                                            "\"other-host.example\", as its lock file %1 says.\n"
                                            "If Quillo no longer runs there, delete that file and start Quillo "
                                            "again.\n")
                                 .arg(lockPath);
    QByteArray said;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            said += app.readAllStandardError();
            return said.contains("start Quillo again.\n");
        },
        10'000));
    // Mapped before it is painted: grab until the dialog shows more than its background.
    const auto drawn = [](const QImage& image) {
        QSet<QRgb> colours;
        for (int y = 0; y < image.height() && colours.size() < 3; y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                colours.insert(image.pixel(x, y));
            }
        }
        return colours.size() >= 3;
    };
    QImage shot;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shot = x11.grab(*dialog);
            return drawn(shot);
        },
        10'000))
        << "the dialog is blank";
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR "/window"));
    EXPECT_TRUE(shot.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/window/refused-start-xvfb.png")))
        << "the screenshot could not be written";
    // A message box, not the main window: far smaller than the window's least size.
    EXPECT_LT(shot.width(), 960);
    EXPECT_LT(shot.height(), 680);

    ASSERT_TRUE(x11.sendKey(*dialog, returnKey));
    ASSERT_TRUE(app.waitForFinished(30'000)) << "the dialog was not dismissed by Return";
    said += app.readAllStandardError();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 1);
    // Qt may add lines of its own (a missing runtime folder and such); the refusal is there whole, once.
    EXPECT_EQ(QString::fromLocal8Bit(said).count(expected), 1) << said.toStdString();
    QFile kept(lockPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("4242\nQuillo\nother-host.example\n"));
}
