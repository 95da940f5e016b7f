// The desktop's colour-scheme preference read from the settings portal: the values it stands for, and the reader
// against a fake portal on a private bus of the test's own (a dbus-daemon whose configuration activates nothing).
#include "app/gui/desktop_services/settings_portal_appearance.h"

#include "support/private_bus.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <QMutex>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

using namespace quillo;
using desktoptest::PrivateBus;
using desktoptest::PrivateBusTest;
using desktoptest::ServiceOnBus;

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Long enough for any answer of the fake portal, however loaded the machine: where a test expects the first answer in
// time, the reader waits for it this long.
constexpr std::chrono::milliseconds kAnswerInTime{20'000};

// The settings part of the portal, as strict as the real one about what it is asked: only its own interface, only the
// methods of its version, a setting it does not have is an error.
class FakeSettings final : public QDBusVirtualObject {
public:
    FakeSettings(bool hasReadOne, std::optional<uint> colorScheme)
        : m_hasReadOne(hasReadOne)
        , m_colorScheme(colorScheme ? static_cast<int>(*colorScheme) : -1)
    {}

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        {
            QMutexLocker lock(&m_heldLock);
            if (m_holding) {
                message.setDelayedReply(true);
                m_held.append({message, connection});
                return true;
            }
        }
        answer(message, connection);
        return true;
    }

    QString introspect(const QString&) const override { return {}; }

    void setColorScheme(uint value) { m_colorScheme = static_cast<int>(value); }
    // Keeps every question unanswered until released; then answers those kept and every later one at once.
    void hold()
    {
        QMutexLocker lock(&m_heldLock);
        m_holding = true;
    }
    void release()
    {
        QList<std::pair<QDBusMessage, QDBusConnection>> held;
        {
            QMutexLocker lock(&m_heldLock);
            m_holding = false;
            held.swap(m_held);
        }
        for (const auto& [message, connection] : held) {
            answer(message, connection);
        }
    }

private:
    void answer(const QDBusMessage& message, const QDBusConnection& connection)
    {
        QDBusConnection bus(connection);
        const QString method = message.member();
        const bool known = message.interface() == settingsInterface &&
                           (method == QStringLiteral("Read") || (m_hasReadOne && method == QStringLiteral("ReadOne")));
        if (!known) {
            bus.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
            return;
        }
        const QList<QVariant> arguments = message.arguments();
        const int value = m_colorScheme.load();
        if (arguments.size() != 2 || arguments[0].toString() != appearanceGroup ||
            arguments[1].toString() != colorSchemeKey || value < 0) {
            bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                              QStringLiteral("Requested setting not found")));
            return;
        }
        const QVariant setting = QVariant::fromValue(static_cast<uint>(value));
        // The older Read wraps the value in one more variant.
        const QDBusVariant answer = method == QStringLiteral("Read")
                                        ? QDBusVariant(QVariant::fromValue(QDBusVariant(setting)))
                                        : QDBusVariant(setting);
        bus.send(message.createReply(QVariant::fromValue(answer)));
    }

    bool m_hasReadOne;
    std::atomic<int> m_colorScheme; // -1: no such setting
    QMutex m_heldLock;
    bool m_holding = false;
    QList<std::pair<QDBusMessage, QDBusConnection>> m_held;
};

// The fake portal on a thread of its own, owning the portal's name on the bus, so a blocking call of the reader is
// answered.
class FakePortal : public ServiceOnBus {
public:
    FakePortal(PrivateBus& bus, bool hasReadOne, std::optional<uint> colorScheme)
        : ServiceOnBus(bus, portalService, portalPath, std::make_unique<FakeSettings>(hasReadOne, colorScheme))
    {}

    // The portal's change signal for a setting, with the value it now has.
    void announce(const QString& group, const QString& key, uint value)
    {
        if (group == appearanceGroup && key == colorSchemeKey) {
            settings().setColorScheme(value);
        }
        QDBusMessage signal =
            QDBusMessage::createSignal(portalPath, settingsInterface, QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
        bus().send(signal);
    }

    FakeSettings& settings() { return *static_cast<FakeSettings*>(object()); }
};

class SettingsPortal : public PrivateBusTest {};

} // namespace

TEST(PortalColorScheme, ValuesStandForThePreference)
{
    using P = DesktopColorPreference;
    const auto wrapped = [](const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); };
    const struct {
        const char* what;
        QVariant value;
        P expected;
    } rows[] = {
        {"1", QVariant::fromValue(1u), P::dark},
        {"2", QVariant::fromValue(2u), P::light},
        {"no preference", QVariant::fromValue(0u), P::none},
        {"unknown", QVariant::fromValue(7u), P::none},
        {"signed", QVariant::fromValue(1), P::dark},
        {"text", QVariant(QStringLiteral("1")), P::none},
        {"nothing", QVariant(), P::none},
        {"in a variant", wrapped(QVariant::fromValue(2u)), P::light},
        {"in two variants", wrapped(wrapped(QVariant::fromValue(1u))), P::dark},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(colorPreferenceFromPortal(row.value), row.expected) << row.what;
    }
}

TEST_F(SettingsPortal, ReadsThePreferenceAndFollowsItsChanges)
{
    FakePortal portal(bus, true, 1u);
    ASSERT_TRUE(portal.registered);
    SettingsPortalAppearance desktop(bus.connect(), kAnswerInTime);
    EXPECT_EQ(desktop.colorPreference(), DesktopColorPreference::dark);

    QSignalSpy changed(&desktop, &DesktopAppearance::colorPreferenceChanged);
    portal.announce(appearanceGroup, colorSchemeKey, 2u);
    ASSERT_TRUE(changed.wait(20'000));
    EXPECT_EQ(desktop.colorPreference(), DesktopColorPreference::light);

    // Another setting changes nothing; the next change of this one comes through after it, in order.
    portal.announce(QStringLiteral("org.gnome.desktop.interface"), colorSchemeKey, 1u);
    portal.announce(appearanceGroup, QStringLiteral("accent-color"), 1u);
    portal.announce(appearanceGroup, colorSchemeKey, 0u);
    ASSERT_TRUE(changed.wait(20'000));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(desktop.colorPreference(), DesktopColorPreference::none);
}

TEST_F(SettingsPortal, AnOlderPortalIsReadThroughRead)
{
    FakePortal portal(bus, false, 2u);
    ASSERT_TRUE(portal.registered);
    SettingsPortalAppearance desktop(bus.connect(), kAnswerInTime);
    EXPECT_EQ(desktop.colorPreference(), DesktopColorPreference::light);
}

TEST_F(SettingsPortal, NoPortalOrNoSettingIsNoPreference)
{
    SettingsPortalAppearance withoutPortal(bus.connect(), kAnswerInTime);
    EXPECT_EQ(withoutPortal.colorPreference(), DesktopColorPreference::none);
    {
        FakePortal portal(bus, true, std::nullopt);
        ASSERT_TRUE(portal.registered);
        SettingsPortalAppearance withoutSetting(bus.connect(), kAnswerInTime);
        EXPECT_EQ(withoutSetting.colorPreference(), DesktopColorPreference::none);
    }
    SettingsPortalAppearance withoutBus(QDBusConnection(QStringLiteral("never connected")));
    EXPECT_EQ(withoutBus.colorPreference(), DesktopColorPreference::none);
}

// The window's first frame waits for the portal only briefly: a portal that has not answered by then leaves the
// palette to decide, and its answer, once it comes, is followed as a change.
TEST_F(SettingsPortal, AnAnswerAfterTheFirstWaitIsFollowedWhenItComes)
{
    FakePortal portal(bus, true, 1u);
    ASSERT_TRUE(portal.registered);
    portal.settings().hold();
    SettingsPortalAppearance desktop(bus.connect(), std::chrono::milliseconds(50));
    QSignalSpy changed(&desktop, &DesktopAppearance::colorPreferenceChanged);
    EXPECT_EQ(desktop.colorPreference(), DesktopColorPreference::none) << "no answer yet: no preference";
    EXPECT_EQ(changed.count(), 0);

    portal.settings().release();
    ASSERT_TRUE(changed.wait(20'000)) << "the late answer is followed";
    EXPECT_EQ(desktop.colorPreference(), DesktopColorPreference::dark);
}
