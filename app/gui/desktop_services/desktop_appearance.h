#pragma once
// The desktop's own light or dark preference, which the "System" appearance follows. The running app reads it from
// the settings portal (settings_portal_appearance.h); tests give one of their own.
#include <QObject>

namespace quillo {

enum class DesktopColorPreference {
    none, // the desktop says nothing: the application palette decides
    dark,
    light,
};

class DesktopAppearance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The preference as known now; the first read may wait a moment for the desktop's first answer.
    virtual DesktopColorPreference colorPreference() = 0;

Q_SIGNALS:
    // After the desktop's preference changed.
    void colorPreferenceChanged();
};

} // namespace quillo
