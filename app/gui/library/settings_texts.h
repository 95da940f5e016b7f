#pragma once
// What the Settings page says about the phone, the Android tools and the app's version.
#include "app/core/engines/android_engine_interface.h"
#include "app/core/model/phone.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillo {

// "USB", "Wi-Fi (USB required)" or "Connected".
QString connectionText(const QStringList& connections);

// The marketing name when the phone has a name of its own, else "iOS 17.4 · USB".
QString phoneDetailLine(const ConnectedPhone& phone);

// "Enabled", "Disabled" or "Connect USB to check".
QString developerModeText(std::optional<bool> developerMode);

// "No phone connected" without a device, "Looking for your phone…" in every other phase.
QString noPhoneTitle(const DevicePhase& phase);

// The Android tools row's line: what is installed, Google's Platform-Tools or another adb (by its place), or that the
// tools are optional while none is.
QString androidToolsLine(const std::optional<AdbInUse>& adb);

// The version of this build, "1.0.0" when the application carries none.
QString appVersion();

} // namespace quillo
