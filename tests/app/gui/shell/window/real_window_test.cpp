// The built Quillo in a real X server: a throwaway home whose state file holds a session from the last run,
// the fake device tool listing one iPhone, the fake mover and the fake adb. The window comes up, the app
// resumes the session on the phone through its normal path, Ctrl+Q quits, and the phone is restored with no
// stored session left.
#include "app/core/model/store.h"
#include "app/gui/kit/brand_color.h"
#include "app_sandbox.h"
#include "real_app_on_display.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>

using namespace quillo;

namespace {

QList<QJsonObject> readLog(const QString& path)
{
    QList<QJsonObject> entries;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty()) {
                entries.append(QJsonDocument::fromJson(line).object());
            }
        }
    }
    return entries;
}

QStringList eventsOf(const QList<QJsonObject>& log)
{
    QStringList events;
    for (const QJsonObject& entry : log) {
        events << entry.value(QStringLiteral("event")).toString();
    }
    return events;
}

} // namespace

using RealWindow = windowtest::RealAppOnDisplay;

TEST_F(RealWindow, StartsResumesAndQuitsWithTheFakePhone)
{
    const QString fakes = root.filePath(QStringLiteral("fakes"));
    windowtest::storeResumableSession(root.filePath(QStringLiteral(".local/share")));
    windowtest::writeReadyIPhoneTool(
        QDir(fakes), QStringLiteral("00008140-000A1B2C3D4E5F60"),
        QJsonObject{{"address", "fd00::1"}, {"rsdPort", 58783}, {"userspaceTunPort", 61000}});
    windowtest::writeJson(QDir(fakes).filePath(QStringLiteral("move.json")),
                          QJsonObject{{"log", QDir(fakes).filePath(QStringLiteral("move.log"))}});

    QProcessEnvironment environment = windowtest::sandboxEnvironment(root, QDir(fakes), QStringLiteral("xcb"));

    QProcess app;
    ASSERT_TRUE(windowtest::startApp(app, root, environment));
    const std::optional<uint32_t> window = x11.waitForWindow(QStringLiteral("Quillo"));
    ASSERT_TRUE(window.has_value()) << "the window never showed";

    // The phone is found, the session resumed: the mover receives the stored place.
    const QString moverLog = QDir(fakes).filePath(QStringLiteral("move.log"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return eventsOf(readLog(moverLog)).contains(QStringLiteral("line")); }, 30'000))
        << "the session was not resumed on the phone";
    // The phone card at the foot of the sidebar shows the phone as ready: its status dot is in the success
    // colour, as is the header's live dot at the top. Once the resumed session is painted, the inspector shows the
    // live card, a dark block over most of its upper part (text and symbols alone darken far less of it): grab until
    // all three show (or the bound passes, and the assertion below fails).
    const QColor ready = quillo::brandColor(quillo::BrandColor::success, quillo::ColorScheme::light);
    using windowtest::colourIn;
    const auto cardBand = [](const QImage& shot) { return QRect(0, shot.height() - 110, 218, 110); };
    const auto headerBand = [](const QImage&) { return QRect(0, 0, 218, 140); };
    const auto mostlyDark = [](const QImage& shot, QRect band) {
        band = band.intersected(shot.rect());
        int dark = 0;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                dark += std::max({pixel.red(), pixel.green(), pixel.blue()}) < 0x30 ? 1 : 0;
            }
        }
        return !band.isEmpty() && dark * 3 > band.width() * band.height();
    };
    // The inspector's upper part, above the duration choices and the action button (which are dark too).
    const auto inspectorBand = [](const QImage& shot) { return QRect(shot.width() - 300, 140, 300, 260); };
    QImage shot;
    const bool resumedShown = QTest::qWaitFor(
        [&] {
            shot = x11.grab(*window);
            return !shot.isNull() && colourIn(shot, cardBand(shot), ready) && colourIn(shot, headerBand(shot), ready) &&
                   mostlyDark(shot, inspectorBand(shot));
        },
        30'000);
    const bool readyDot = !shot.isNull() && colourIn(shot, cardBand(shot), ready);
    EXPECT_TRUE(resumedShown) << "the window never showed the resumed session";
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 960);
    EXPECT_GE(shot.height(), 680);
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR "/window"));
    EXPECT_TRUE(shot.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/window/real-window-xvfb.png")))
        << "the screenshot could not be written";
    EXPECT_TRUE(readyDot) << "the phone card does not show a ready phone";

    ASSERT_TRUE(x11.sendControlKey(*window, 'q'));
    ASSERT_TRUE(app.waitForFinished(30'000)) << "Ctrl+Q did not end the app";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);

    const QList<QJsonObject> moved = readLog(moverLog);
    EXPECT_EQ(moved.first().value(QStringLiteral("event")).toString(), QStringLiteral("start"));
    QStringList positions;
    for (const QJsonObject& entry : moved) {
        if (entry.value(QStringLiteral("event")).toString() == QStringLiteral("line")) {
            positions << entry.value(QStringLiteral("text")).toString();
        }
    }
    EXPECT_EQ(positions.first(), QStringLiteral("53.5413000 9.9841000"));
    // The phone was given its real location back: the mover's input was closed (or it was told to stop).
    const QStringList events = eventsOf(moved);
    EXPECT_TRUE(events.contains(QStringLiteral("eof")) || events.contains(QStringLiteral("signal")))
        << events.join(' ').toStdString();
    EXPECT_FALSE(Store(root.filePath(QStringLiteral(".local/share"))).session().has_value());
}
