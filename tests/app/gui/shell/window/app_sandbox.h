#pragma once
// What the tests that start the built app share: a throwaway home whose folders the app uses, and the fake phone
// tools it runs there.
#include <QDir>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>

namespace windowtest {

// Writes the object as a JSON file (a fake tool's configuration), failing the test when it cannot.
void writeJson(const QString& path, const QJsonObject& object);

// The app's environment in the home `root`: its XDG folders below it (.local/share, .config, .cache, runtime), the
// fake device tool, mover and adb configured from `fakes` (ios.json, move.json), no website, and map tiles from a
// loopback port where nothing listens, so the app never reaches the internet.
QProcessEnvironment sandboxEnvironment(const QDir& root, const QDir& fakes, const QString& platform);

} // namespace windowtest
