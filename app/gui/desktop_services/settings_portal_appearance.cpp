#include "app/gui/desktop_services/settings_portal_appearance.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace quillo {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString readOne = QStringLiteral("ReadOne");

// How long a read that nothing waits for may take: the bus's own default.
constexpr std::chrono::milliseconds kUnhurried{25'000};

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

SettingsPortalAppearance::SettingsPortalAppearance(QDBusConnection bus, std::chrono::milliseconds firstAnswerWait,
                                                   QObject* parent)
    : DesktopAppearance(parent)
    , m_bus(std::move(bus))
    , m_firstAnswerBy(firstAnswerWait)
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
    ask(readOne, true);
}

DesktopColorPreference SettingsPortalAppearance::colorPreference()
{
    // Only a read asked to be answered by the deadline is waited for, so this never waits past it.
    while (m_read && m_readBeforeTheDeadline) {
        // The call's own wait: the watcher's would also deliver its finished signal, announcing the answer as a
        // change to whoever is reading the preference now.
        m_read->QDBusPendingCall::waitForFinished();
        takeAnswer(false);
    }
    return m_preference;
}

void SettingsPortalAppearance::ask(const QString& method, bool beforeTheDeadline)
{
    beforeTheDeadline = beforeTheDeadline && !m_firstAnswerBy.hasExpired();
    const qint64 timeout =
        beforeTheDeadline ? std::max<qint64>(1, m_firstAnswerBy.remainingTime()) : kUnhurried.count();
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearanceGroup << colorSchemeKey;
    auto* read = new QDBusPendingCallWatcher(m_bus.asyncCall(call, static_cast<int>(timeout)), this);
    m_read = read;
    m_readMethod = method;
    m_readBeforeTheDeadline = beforeTheDeadline;
    connect(read, &QDBusPendingCallWatcher::finished, this, [this, read] {
        // A read already taken while the first frame waited for it has nothing more to give.
        if (read == m_read) {
            takeAnswer(true);
        }
    });
}

void SettingsPortalAppearance::takeAnswer(bool announce)
{
    const QDBusMessage reply = m_read->reply();
    const QString method = m_readMethod;
    m_read->deleteLater();
    m_read = nullptr;
    if (reply.type() == QDBusMessage::ReplyMessage) {
        if (!reply.arguments().isEmpty()) {
            setPreference(colorPreferenceFromPortal(reply.arguments().constFirst()), announce);
        }
        return;
    }
    const QString error = reply.errorName();
    // Portals before version 2 have only Read, whose answer is wrapped in one more variant.
    if (method == readOne && error == QDBusError::errorString(QDBusError::UnknownMethod)) {
        ask(QStringLiteral("Read"), true);
        return;
    }
    // Not answered in time for the first frame: asked again without hurry, and followed when it answers.
    if (error == QDBusError::errorString(QDBusError::NoReply) ||
        error == QDBusError::errorString(QDBusError::Timeout) ||
        error == QDBusError::errorString(QDBusError::TimedOut)) {
        ask(method, false);
    }
}

void SettingsPortalAppearance::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == appearanceGroup && key == colorSchemeKey) {
        setPreference(colorPreferenceFromPortal(value.variant()), true);
    }
}

void SettingsPortalAppearance::setPreference(DesktopColorPreference preference, bool announce)
{
    if (preference == m_preference) {
        return;
    }
    m_preference = preference;
    if (announce) {
        Q_EMIT colorPreferenceChanged();
    }
}

} // namespace quillo
