#pragma once
// What the tests that start the built app share: a throwaway home whose folders the app uses, and the fake phone
// tools it runs there (sandbox_home.h, which also gives the app's environment there).
#include "sandbox_home.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>

namespace windowtest {

// Writes the object as a JSON file (a fake tool's configuration), failing the test when it cannot.
void writeJson(const QString& path, const QJsonObject& object);

// Makes the folders of the home `root` the app uses (its XDG folders, a private runtime folder) and "fakes" for the
// fake tools' configurations and logs, failing the test when it cannot.
void makeHome(const QDir& root);

// The last run left a session on the phone, a hold at the Harbour in Hamburg started a minute ago without an end:
// the app resumes it as soon as the phone is ready. The first-run guide is done.
void storeResumableSession(const QString& dataFolder);

// The fake device tool's configuration in `fakes`: no phone attached.
void writeIdleDeviceTool(const QDir& fakes);

// The fake device tool's configuration in `fakes`: one iPhone on USB with the udid, named "Test iPhone", Developer Mode
// on, whose tunnel has the endpoint `tunnel` (address, rsdPort, userspaceTunPort) and relays the traffic when asked.
void writeReadyIPhoneTool(const QDir& fakes, const QString& udid, const QJsonObject& tunnel, bool relay = false);

// Whether a pixel of the band of a window's picture is near the colour (a dot, a bar, a border).
bool colourIn(const QImage& shot, QRect band, const QColor& colour);

// Starts the built app with `environment` in the folder `home`, its output passed on to the test's (or, with
// MergedChannels, kept for the test to read). False when it did not start.
bool startApp(QProcess& app, const QDir& home, const QProcessEnvironment& environment,
              QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels);

} // namespace windowtest
