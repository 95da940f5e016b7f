#pragma once
// The desktop's colour-scheme preference from the freedesktop settings portal: the value "color-scheme" of the group
// "org.freedesktop.appearance" of org.freedesktop.portal.Settings, on the session bus. It is asked for when this is
// made, without waiting, and then followed through the portal's SettingChanged signal. Without a portal there is no
// preference.
#include "app/gui/desktop_services/desktop_appearance.h"
#include "app/gui/desktop_services/desktop_session_bus.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QString>
#include <QVariant>

#include <chrono>

class QDBusPendingCallWatcher;

namespace quillo {

// The preference a "color-scheme" value stands for: 1 dark, 2 light; 0 ("no preference") and anything else none.
// The value may come wrapped in D-Bus variants, as the portal's older Read method returns it.
DesktopColorPreference colorPreferenceFromPortal(const QVariant& value);

class SettingsPortalAppearance final : public DesktopAppearance {
    Q_OBJECT
public:
    // Asks the portal at once. The first read of the preference waits for its answer until `firstAnswerWait` after
    // that question at most (the window's first frame is drawn in the desktop's scheme when the portal answers in time,
    // and is never held up longer); an answer that comes later is followed as a change.
    explicit SettingsPortalAppearance(QDBusConnection bus = desktopSessionBus(),
                                      std::chrono::milliseconds firstAnswerWait = std::chrono::milliseconds(100),
                                      QObject* parent = nullptr);

    DesktopColorPreference colorPreference() override;

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    // Sends one read (`ReadOne`, or the older `Read`): one the first frame may wait for, to be answered by the
    // deadline, or one that may take its time.
    void ask(const QString& method, bool beforeTheDeadline);
    // Takes the answer of the read under way; `announce` tells whether a new preference is reported as a change.
    void takeAnswer(bool announce);
    void setPreference(DesktopColorPreference preference, bool announce);

    QDBusConnection m_bus;
    // Until then the first read of the preference waits for the portal's answer.
    QDeadlineTimer m_firstAnswerBy;
    QDBusPendingCallWatcher* m_read = nullptr;
    QString m_readMethod;
    bool m_readBeforeTheDeadline = false;
    DesktopColorPreference m_preference = DesktopColorPreference::none;
};

} // namespace quillo
