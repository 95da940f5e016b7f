// Whether the desktop has a status notifier host, against a fake StatusNotifierWatcher on a private bus: a host
// that is there when the watch starts, one that registers later (a panel starting after the app), and a watcher
// that itself starts later with its host already in.
#include "app/gui/desktop_services/status_notifier_host_watch.h"

#include "support/private_bus.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace quillo;
using desktoptest::PrivateBus;
using desktoptest::PrivateBusTest;
using desktoptest::ServiceOnBus;

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The watcher as strict as a panel's about what it is asked: its properties read through the properties
// interface, a host registering through its method, which announces it with StatusNotifierHostRegistered.
class FakeWatcherObject final : public QDBusVirtualObject {
public:
    explicit FakeWatcherObject(bool hostRegistered)
        : m_host(hostRegistered)
    {}

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QDBusConnection bus(connection);
        const QList<QVariant> arguments = message.arguments();
        if (message.interface() == propertiesInterface && message.member() == QStringLiteral("Get") &&
            arguments.size() == 2 && arguments[0].toString() == watcherInterface) {
            if (arguments[1].toString() != QStringLiteral("IsStatusNotifierHostRegistered")) {
                bus.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such property")));
                return true;
            }
            bus.send(message.createReply(QVariant::fromValue(QDBusVariant(m_host.load()))));
            return true;
        }
        if (message.interface() == watcherInterface &&
            message.member() == QStringLiteral("RegisterStatusNotifierHost") && arguments.size() == 1) {
            m_host = true;
            bus.send(message.createReply());
            bus.send(QDBusMessage::createSignal(watcherPath, watcherInterface,
                                                QStringLiteral("StatusNotifierHostRegistered")));
            return true;
        }
        bus.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
        return true;
    }

    QString introspect(const QString&) const override { return {}; }

private:
    std::atomic<bool> m_host;
};

// The watcher on a thread of its own, owning the watcher's name on the bus.
ServiceOnBus fakeWatcher(PrivateBus& bus, bool hostRegistered)
{
    return ServiceOnBus(bus, watcherService, watcherPath, std::make_unique<FakeWatcherObject>(hostRegistered));
}

// A panel's host registering with the watcher, as a panel that starts does.
bool registerHost(PrivateBus& bus)
{
    QDBusConnection panel = bus.connect();
    QDBusMessage call = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherInterface,
                                                       QStringLiteral("RegisterStatusNotifierHost"));
    call << QStringLiteral("org.kde.StatusNotifierHost-1");
    return panel.call(call).type() == QDBusMessage::ReplyMessage;
}

// A watch on a connection of its own, its announcements counted.
struct WatchRig {
    explicit WatchRig(PrivateBus& bus)
        : watchBus(bus.connect())
        , watch(watchBus)
        , appeared(&watch, &StatusNotifierHostWatch::hostAppeared)
    {}

    // The watch has had the answer to its first question (whoever answers it, the watcher or the bus for a watcher
    // that is not there, answers this same question after it), and no host came of it.
    void expectNoHostYet()
    {
        QDBusMessage get =
            QDBusMessage::createMethodCall(watcherService, watcherPath, propertiesInterface, QStringLiteral("Get"));
        get << watcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
        watchBus.call(get);
        for (int turn = 0; turn < 4; ++turn) {
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(appeared.count(), 0);
        EXPECT_FALSE(watch.hostRegistered());
    }

    QDBusConnection watchBus;
    StatusNotifierHostWatch watch;
    QSignalSpy appeared;
};

class StatusNotifierHosts : public PrivateBusTest {};

} // namespace

TEST_F(StatusNotifierHosts, AHostThereAlreadyIsSeen)
{
    ServiceOnBus watcher = fakeWatcher(bus, true);
    ASSERT_TRUE(watcher.registered);
    WatchRig rig(bus);
    ASSERT_TRUE(rig.appeared.wait(10'000));
    EXPECT_TRUE(rig.watch.hostRegistered());
    EXPECT_EQ(rig.appeared.count(), 1);
}

TEST_F(StatusNotifierHosts, AHostThatRegistersLaterIsSeenWhenItComes)
{
    ServiceOnBus watcher = fakeWatcher(bus, false);
    ASSERT_TRUE(watcher.registered);
    WatchRig rig(bus);
    rig.expectNoHostYet();

    ASSERT_TRUE(registerHost(bus));
    ASSERT_TRUE(rig.appeared.wait(10'000));
    EXPECT_TRUE(rig.watch.hostRegistered());
    EXPECT_EQ(rig.appeared.count(), 1);
}

TEST_F(StatusNotifierHosts, AWatcherThatStartsLaterWithItsHostIsSeen)
{
    WatchRig rig(bus);
    rig.expectNoHostYet();

    ServiceOnBus watcher = fakeWatcher(bus, true);
    ASSERT_TRUE(watcher.registered);
    ASSERT_TRUE(rig.appeared.wait(10'000));
    EXPECT_TRUE(rig.watch.hostRegistered());
}

TEST_F(StatusNotifierHosts, NoBusNoHost)
{
    StatusNotifierHostWatch watch(QDBusConnection(QStringLiteral("no-such-connection")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(watch.hostRegistered());
}
