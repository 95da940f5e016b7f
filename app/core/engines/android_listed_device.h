#pragma once
// One Android phone as `adb devices -l` lists it, with what the short probe found out.
#include <QString>

namespace quillo {

struct ListedAndroidDevice {
    QString serial;
    // Second token of the listing line; "device" when the phone is authorised and usable.
    QString state;
    QString model = QStringLiteral("Android Phone");
    QString androidVersion;
    bool companionInstalled = false;
    bool mockAllowed = false;
    // What the probe printed, or its failure's text: the technical detail when the phone takes no test provider.
    QString probeOutput;

    QString id() const { return QStringLiteral("android:") + serial; }
    // The phone takes shell commands.
    bool readyForCommands() const { return state == QStringLiteral("device"); }

    friend bool operator==(const ListedAndroidDevice&, const ListedAndroidDevice&) = default;
};

} // namespace quillo
