// The built Quillo in a real X server that has no tray when the app starts: a tray comes a moment later, as a panel
// does that starts after an app started with the session. The app's icon docks in it and shows. No status notifier
// host is there (the app's session bus leads nowhere), so the icon can only come through the X server's tray.
#include "app_sandbox.h"
#include "real_app_on_display.h"
#include "x11_tray.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The pixels of the icon's place that are not the strip's own colour: the icon drawn there.
int iconPixels(const QImage& strip)
{
    int drawn = 0;
    const QRect place = X11Tray::iconPlace().intersected(strip.rect());
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) {
            drawn += strip.pixelColor(x, y) != X11Tray::stripColour() ? 1 : 0;
        }
    }
    return drawn;
}

} // namespace

using RealTray = windowtest::RealAppOnDisplay;

TEST_F(RealTray, TheIconComesToATrayThatStartsAfterTheApp)
{
    const QDir fakes(root.filePath(QStringLiteral("fakes")));
    windowtest::writeReadyIPhoneTool(
        fakes, QStringLiteral("00008140-000A1B2C3D4E5F60"),
        QJsonObject{{"address", "fd00::1"}, {"rsdPort", 58783}, {"userspaceTunPort", 61000}});
    QProcessEnvironment environment = windowtest::sandboxEnvironment(root, fakes, QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + root.filePath(QStringLiteral("no-bus")));

    // The app says when it has made its icon; the tray comes only after that, as a panel that starts late does (a
    // tray that comes while the icon is being made meets a race in Qt's own docking, which no app can settle).
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillo.startup.info=true"));

    QProcess app;
    ASSERT_TRUE(windowtest::startApp(app, root, environment, QProcess::MergedChannels));
    const std::optional<uint32_t> window = x11.waitForWindow(QStringLiteral("Quillo"));
    ASSERT_TRUE(window.has_value()) << "the window never showed";
    QByteArray output;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            output += app.readAll();
            return output.contains("tray icon made");
        },
        20'000))
        << "the app never made its icon: " << output.toStdString();

    X11Tray tray;
    ASSERT_TRUE(tray.running()) << "another tray holds the screen's selection";
    EXPECT_TRUE(QTest::qWaitFor([&] { return tray.dockedIcon().has_value(); }, 20'000))
        << "the icon never came to the tray";
    QImage strip;
    const bool shown = QTest::qWaitFor(
        [&] {
            strip = x11.grab(tray.strip());
            return !strip.isNull() && iconPixels(strip) > X11Tray::iconPlace().width() * 4;
        },
        10'000);
    EXPECT_TRUE(shown) << "the docked icon draws nothing";
    if (!strip.isNull()) {
        QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR "/window"));
        EXPECT_TRUE(strip.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/window/real-tray-xvfb.png")));
    }

    ASSERT_TRUE(x11.sendControlKey(*window, 'q'));
    ASSERT_TRUE(app.waitForFinished(30'000)) << "Ctrl+Q did not end the app";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
}
