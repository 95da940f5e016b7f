#pragma once
// The `adb` argument lists, the phone-side shell commands and the reading of their outputs. Pure functions.
#include "app/core/engines/android_listed_device.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quillo::adb {

// "%.7f" in the POSIX form: a point, seven decimals, no grouping.
QString coordinateText(double degrees);

QStringList listArguments();
QStringList versionArguments();
// "-s" serial "shell" command: the phone's shell runs the one command argument.
QStringList shellArguments(const QString& serial, const QString& command);

QString probeCommand();
QString setupCommand(double latitude, double longitude);
QString updateCommand(double latitude, double longitude);
QString stopCommand();

struct ListingEntry {
    QString serial;
    QString state;
};

// The USB phones of a `devices -l` listing, in its order (header, daemon notes and network phones left out).
QList<ListingEntry> parseDeviceListing(const QString& output);

// Fills model, version and the two flags of an authorised phone from the probe's output, and keeps the output.
void applyProbe(const QString& output, ListedAndroidDevice& device);

// A fast update whose output names a failure is repaired by the full set-up.
bool updateNeedsSetup(const QString& output);

// The failure text of a full set-up whose output names a failure.
std::optional<QString> setupFailure(const QString& output);

} // namespace quillo::adb
