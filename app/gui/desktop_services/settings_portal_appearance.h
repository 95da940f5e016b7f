#pragma once
// The desktop's colour-scheme preference from the freedesktop settings portal: the value "color-scheme" of the group
// "org.freedesktop.appearance" of org.freedesktop.portal.Settings, on the session bus. It is read once when this is
// made and then followed through the portal's SettingChanged signal. Without a portal there is no preference.
#include "app/gui/desktop_services/desktop_appearance.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QString>
#include <QVariant>

#include <chrono>

namespace quillo {

// The preference a "color-scheme" value stands for: 1 dark, 2 light; 0 ("no preference") and anything else none.
// The value may come wrapped in D-Bus variants, as the portal's older Read method returns it.
DesktopColorPreference colorPreferenceFromPortal(const QVariant& value);

class SettingsPortalAppearance final : public DesktopAppearance {
    Q_OBJECT
public:
    // Waits at most `firstReadTimeout` for the first answer, so the first window is drawn in the right scheme.
    explicit SettingsPortalAppearance(QDBusConnection bus = QDBusConnection::sessionBus(),
                                      std::chrono::milliseconds firstReadTimeout = std::chrono::seconds(1),
                                      QObject* parent = nullptr);

    DesktopColorPreference colorPreference() const override { return m_preference; }

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void setPreference(DesktopColorPreference preference);

    QDBusConnection m_bus;
    DesktopColorPreference m_preference = DesktopColorPreference::none;
};

} // namespace quillo
