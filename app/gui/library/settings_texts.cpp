/*
 * Maps model values to the short texts the Settings page shows: how a phone is connected, its
 * detail line, the Developer Mode state, the no-phone title, the Android tools line and the app
 * version. Each function keeps no state of its own and falls back to a fixed text, so the page can
 * rebuild its labels from them on every refresh.
 */
#include "app/gui/library/settings_texts.h"

#include "app/core/engines/android_tools_paths.h"

#include <QCoreApplication>

namespace quillo {

QString connectionText(const QStringList& connections)
{
    // USB is checked before Network, so a list holding both, such as {"Network", "USB"}, gives
    // "USB". A list with neither, even an empty one, gives "Connected".
    if (connections.contains(QStringLiteral("USB"))) {
        return QStringLiteral("USB");
    }
    if (connections.contains(QStringLiteral("Network"))) {
        return QStringLiteral("Wi-Fi (USB required)");
    }
    return QStringLiteral("Connected");
}

QString phoneDetailLine(const ConnectedPhone& phone)
{
    // The comparison ignores case, so a name of "pixel 8" against a marketing name of "Pixel 8"
    // counts as the same. The line then falls back to the OS version and the connection rather
    // than repeating the title.
    if (phone.name.compare(phone.marketingName, Qt::CaseInsensitive) != 0) {
        return phone.marketingName;
    }
    return phone.osVersionLabel() + QStringLiteral(" · ") + connectionText(phone.connections);
}

QString developerModeText(std::optional<bool> developerMode)
{
    if (!developerMode) {
        return QStringLiteral("Connect USB to check");
    }
    return *developerMode ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
}

QString noPhoneTitle(const DevicePhase& phase)
{
    return phase.kind == DevicePhase::Kind::noDevice ? QStringLiteral("No phone connected")
                                                     : QStringLiteral("Looking for your phone…");
}

QString androidToolsLine(const std::optional<AdbInUse>& adb)
{
    if (!adb) {
        return QStringLiteral("Optional. Android support is pending verification.");
    }
    // The tools live in the user's home folder here, hence "computer".
    if (adb->googlePlatformTools) {
        return QStringLiteral("Official Android Platform-Tools are installed on this computer.");
    }
    // Another build of adb (a system package, say) is no official Platform-Tools: the line names the one found.
    return QStringLiteral("Android's adb is installed on this computer at ") + folderForDisplay(adb->path) +
           QLatin1Char('.');
}

QString appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0.0") : version;
}

} // namespace quillo
