/*
 * Helpers for the tests that run the built app: they lay out a throwaway home, write the state and
 * fake-tool files it reads, start the app and look for colours in its pictures. The file writers
 * wrap the sandbox_home.h functions in ASSERT_TRUE so a failed write is reported with its path.
 * storeResumableSession writes the state through Store itself, so the app reads the same format it
 * saves.
 */
#include "app_sandbox.h"

#include "app/core/model/store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUuid>
#include <cstdlib>
#include <gtest/gtest.h>

namespace windowtest {

// ASSERT_TRUE in a void helper returns only from this helper. The failure is still recorded for
// the calling test, which goes on running.
void writeJson(const QString& path, const QJsonObject& object)
{
    ASSERT_TRUE(writeJsonFile(path, object)) << path.toStdString();
}

void makeHome(const QDir& root)
{
    ASSERT_TRUE(makeHomeFolders(root)) << root.path().toStdString();
}

void storeResumableSession(const QString& dataFolder)
{
    quillo::Store store(dataFolder);
    store.onboardingDone = true;
    quillo::StoredSession session;
    session.place =
        quillo::Place{QUuid::createUuid(), QStringLiteral("Harbour"), QStringLiteral("Hamburg"), 53.5413, 9.9841};
    // Started a minute before now, with no end, so the session reads as still running.
    session.startedAt = QDateTime::currentDateTimeUtc().addSecs(-60);
    session.deviceName = QStringLiteral("Test iPhone");
    session.iosVersion = QStringLiteral("18.2");
    session.motion = QStringLiteral("hold");
    store.setSession(session);
    store.save();
}

void writeIdleDeviceTool(const QDir& fakes)
{
    // The "version" command answers one version line and "list" an empty device list, so the app
    // finds no phone. "log" and "state" both point into fakes.
    writeJson(
        fakes.filePath(QStringLiteral("ios.json")),
        QJsonObject{{"log", fakes.filePath(QStringLiteral("ios.log"))},
                    {"state", fakes.path()},
                    {"commands", QJsonObject{{"version", QJsonObject{{"lines", QJsonArray{R"({"version":"1.0.0"})"}}}},
                                             {"list", QJsonObject{{"lines", QJsonArray{R"({"deviceList":[]})"}}}}}}});
}

void writeReadyIPhoneTool(const QDir& fakes, const QString& udid, const QJsonObject& tunnel, bool relay)
{
    writeJson(fakes.filePath(QStringLiteral("ios.json")), readyIPhoneToolConfig(fakes, udid, tunnel, relay));
}

bool colourIn(const QImage& shot, QRect band, const QColor& colour)
{
    // Clipping keeps pixelColor inside the picture. A band wholly outside it is empty, and the
    // result is false.
    band = band.intersected(shot.rect());
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // Near means the summed red, green and blue differences are below 12, with alpha
            // ignored. For the colour (200,40,40), the pixel (205,43,38) differs by 5+3+2=10 and
            // matches; (206,44,42) differs by 12 and does not.
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) <
                12) {
                return true;
            }
        }
    }
    return false;
}

bool startApp(QProcess& app, const QDir& home, const QProcessEnvironment& environment,
              QProcess::ProcessChannelMode channels)
{
    app.setProcessEnvironment(environment);
    app.setWorkingDirectory(home.path());
    app.setProcessChannelMode(channels);
    app.start(QStringLiteral(QUILLO_APP_BINARY), {});
    // Waits only for the start, up to 10 s; the app keeps running afterwards.
    return app.waitForStarted(10'000);
}

} // namespace windowtest
