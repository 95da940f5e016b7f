#include "app/gui/desktop_services/settings_portal_appearance.h"

#include <QDBusError>
#include <QDBusMessage>

namespace quillo {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// One call of the portal's settings interface for the colour scheme; an error message when it did not answer.
QDBusMessage readColorScheme(QDBusConnection& bus, const QString& method, std::chrono::milliseconds timeout)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearanceGroup << colorSchemeKey;
    return bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
}

} // namespace

DesktopColorPreference colorPreferenceFromPortal(const QVariant& value)
{
    QVariant inner = value;
    while (inner.metaType() == QMetaType::fromType<QDBusVariant>()) {
        inner = inner.value<QDBusVariant>().variant();
    }
    if (inner.metaType() != QMetaType::fromType<uint>() && inner.metaType() != QMetaType::fromType<int>()) {
        return DesktopColorPreference::none;
    }
    switch (inner.toInt()) {
    case 1:
        return DesktopColorPreference::dark;
    case 2:
        return DesktopColorPreference::light;
    default:
        return DesktopColorPreference::none;
    }
}

SettingsPortalAppearance::SettingsPortalAppearance(QDBusConnection bus, std::chrono::milliseconds firstReadTimeout,
                                                   QObject* parent)
    : DesktopAppearance(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected()) {
        return;
    }
    // The slot's value type must be known to the meta-type system before the subscription reads the slot's
    // signature; without it QtDBus would drop every change without a word.
    qRegisterMetaType<QDBusVariant>();
    // Followed from now on, so no change between the read and the subscription is missed.
    m_bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage reply = readColorScheme(m_bus, QStringLiteral("ReadOne"), firstReadTimeout);
    // Portals before version 2 have only Read, whose answer is wrapped in one more variant.
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QDBusError::errorString(QDBusError::UnknownMethod)) {
        reply = readColorScheme(m_bus, QStringLiteral("Read"), firstReadTimeout);
    }
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        m_preference = colorPreferenceFromPortal(reply.arguments().constFirst());
    }
}

void SettingsPortalAppearance::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == appearanceGroup && key == colorSchemeKey) {
        setPreference(colorPreferenceFromPortal(value.variant()));
    }
}

void SettingsPortalAppearance::setPreference(DesktopColorPreference preference)
{
    if (preference == m_preference) {
        return;
    }
    m_preference = preference;
    Q_EMIT colorPreferenceChanged();
}

} // namespace quillo
