#pragma once
// A session bus of the test's own: a dbus-daemon on a socket in a temporary folder, whose configuration activates
// nothing, so the desktop's own services never answer a test.
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

class QDBusVirtualObject;

namespace desktoptest {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // A new connection to the bus under a name of its own.
    QDBusConnection connect();
    void disconnectAll();

    QString address; // empty when no bus could be started

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QStringList m_names;
    int m_connections = 0;
};

// A fake desktop service on the bus: its object answers on a thread of its own, so that a blocking call of the code
// under test is answered, and it owns the service's name while it lives.
class ServiceOnBus {
public:
    ServiceOnBus(PrivateBus& bus, const QString& service, const QString& path,
                 std::unique_ptr<QDBusVirtualObject> object);
    ~ServiceOnBus();
    ServiceOnBus(const ServiceOnBus&) = delete;
    ServiceOnBus& operator=(const ServiceOnBus&) = delete;

    // The service's own connection, for the signals it sends.
    QDBusConnection& bus() { return m_bus; }
    QDBusVirtualObject* object() const { return m_object.get(); }

    bool registered = false;

private:
    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    QThread m_thread;
    std::unique_ptr<QDBusVirtualObject> m_object;
};

// A test on a private bus; skipped where no dbus-daemon can run one.
class PrivateBusTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { bus.disconnectAll(); }

    PrivateBus bus;
};

} // namespace desktoptest
