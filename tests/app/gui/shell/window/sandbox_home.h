#pragma once
// The throwaway home the built app runs in, and the fake phone tools' configuration there, without a test framework:
// the tests wrap it with their assertions (app_sandbox.h), and the benchmarks that start the app use it as it is.
#include <QDir>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>

namespace windowtest {

// Writes the object as a JSON file (a fake tool's configuration); false when it cannot.
bool writeJsonFile(const QString& path, const QJsonObject& object);

// Makes the folders of the home `root` the app uses (its XDG folders, a private runtime folder) and "fakes" for the
// fake tools' configurations and logs; false when it cannot.
bool makeHomeFolders(const QDir& root);

// The fake device tool's configuration in `fakes`: one iPhone on USB with the udid, named "Test iPhone", Developer Mode
// on, whose tunnel has the endpoint `tunnel` (address, rsdPort, userspaceTunPort) and relays the traffic when asked.
QJsonObject readyIPhoneToolConfig(const QDir& fakes, const QString& udid, const QJsonObject& tunnel, bool relay);

// The app's environment in the home `root`: its XDG folders below it (.local/share, .config, .cache, runtime), the
// fake device tool, mover and adb configured from `fakes` (ios.json, move.json), no website, and map tiles from a
// loopback port where nothing listens, so the app never reaches the internet.
QProcessEnvironment sandboxEnvironment(const QDir& root, const QDir& fakes, const QString& platform);

} // namespace windowtest
