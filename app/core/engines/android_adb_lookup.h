#pragma once
// Where the engine looks for `adb`, first usable one wins. No digest check is made on `adb`.
#include <QString>
#include <QStringList>
#include <optional>

namespace quillo {

struct AdbSearch {
    // QUILLO_ADB_BINARY; empty when unset.
    QString overridePath;
    // The platform-tools install folder; its "platform-tools/adb" comes second.
    QString installDirectory;
    // Android Studio's SDK folders and the usual system places.
    QStringList otherCandidates;

    static AdbSearch fromEnvironment(const QString& installDirectory);
    static QStringList systemCandidates(const QString& homeDirectory);
    // Android Studio's copy of the platform-tools' adb, the first of the system's candidates.
    static QString androidStudioAdb(const QString& homeDirectory);
};

QStringList adbCandidates(const AdbSearch& search);

// The first candidate that is an executable file.
std::optional<QString> resolveAdb(const AdbSearch& search);

// Whether the adb is one of Google's Platform-Tools as Google ships them: the copy installed into the install folder,
// or Android Studio's. Any other (a system package's, one a developer named) is just an adb, built by someone else.
bool isGooglePlatformTools(const QString& adb, const QString& installDirectory, const QString& homeDirectory);

} // namespace quillo
