#pragma once
// The Android phones owed a stop (their adb serials): a phone given a test location stays on the list until it has
// confirmed a stop, across launches, quits and crashes. A user has a handful of phones; the list keeps the newest
// androidStopsOwedLimit of them, so that a long or hostile list holds up neither the start nor the quit. A phone
// that falls off the end is given up with a log line: it has been tried at every poll that listed it and at every
// quit since it was owed its stop.
#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillo {

inline constexpr qsizetype androidStopsOwedLimit = 16;

// The list as the state file holds it, oldest first: its texts, each once at the newest of its places, the newest
// androidStopsOwedLimit of them. An element that is no serial is skipped, and each kind of loss leaves one log line.
// None when the value is no array.
std::optional<QStringList> readAndroidStopsOwed(const QJsonValue& value);

// Makes the serial the newest, moving it there when it is listed already; when the list is full, the oldest goes.
// False when it was the newest already, and nothing changed.
bool addAndroidStopOwed(QStringList& owed, const QString& serial);

// What a state file that cannot be read as a whole still says of the phones owed a stop: its list, and the phone of
// an Android session stored in it. Empty when the file is no JSON object.
QStringList androidStopsOwedIn(const QByteArray& file);

} // namespace quillo
