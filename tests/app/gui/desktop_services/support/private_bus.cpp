/*
 * Starts a dbus-daemon of the test's own from a configuration written into a temporary folder and
 * keeps the address it prints, which stays empty if any step fails. PrivateBus hands out
 * connections under fresh names and drops all of them at once. ServiceOnBus takes one such
 * connection, serves its object from a thread of its own and holds the service name until it is
 * destroyed. PrivateBusTest skips the test when the address is empty.
 */
#include "private_bus.h"

#include <QDBusVirtualObject>
#include <QFile>
#include <QStandardPaths>

namespace desktoptest {

PrivateBus::PrivateBus()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    // Without a dbus-daemon on the path or a usable temporary folder, the bus is left unstarted
    // and the address stays empty.
    if (program.isEmpty() || !m_folder.isValid()) {
        return;
    }
    const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig>\n"
                              "  <type>session</type>\n"
                              "  <listen>unix:dir=%1</listen>\n"
                              "  <auth>EXTERNAL</auth>\n"
                              "  <policy context=\"default\">\n"
                              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                              "    <allow eavesdrop=\"true\"/>\n"
                              "    <allow own=\"*\"/>\n"
                              "  </policy>\n"
                              "</busconfig>\n")
                   .arg(m_folder.path())
                   .toUtf8());
    file.close();
    m_daemon.start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--print-address")});
    // With --print-address the daemon writes its address as a line, so this waits in 20-second
    // slices for a whole line; a timeout ends the loop and may leave the address empty.
    while (m_daemon.waitForReadyRead(20'000) && !m_daemon.canReadLine()) {
    }
    address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    m_daemon.terminate();
    m_daemon.waitForFinished(10'000);
}

QDBusConnection PrivateBus::connect()
{
    // Qt keys connections by name and returns the existing one for a name already in use, so each
    // call takes a new number: private-bus-1, then private-bus-2.
    const QString name = QStringLiteral("private-bus-%1").arg(++m_connections);
    m_names << name;
    return QDBusConnection::connectToBus(address, name);
}

void PrivateBus::disconnectAll()
{
    for (const QString& name : std::as_const(m_names)) {
        QDBusConnection::disconnectFromBus(name);
    }
    // The counter is not reset, so names given after this never repeat earlier ones.
    m_names.clear();
}

ServiceOnBus::ServiceOnBus(PrivateBus& bus, const QString& service, const QString& path,
                           std::unique_ptr<QDBusVirtualObject> object)
    : m_bus(bus.connect())
    , m_service(service)
    , m_path(path)
    , m_object(std::move(object))
{
    m_thread.start();
    m_object->moveToThread(&m_thread);
    // Because of the short-circuit, the service name is asked for only once the object is
    // registered at the path; registered is true only when both succeed.
    registered = m_bus.registerVirtualObject(m_path, m_object.get()) && m_bus.registerService(m_service);
}

ServiceOnBus::~ServiceOnBus()
{
    // The name and the path are released while the object's thread still runs, and the thread is
    // stopped only after that.
    m_bus.unregisterService(m_service);
    m_bus.unregisterObject(m_path);
    m_thread.quit();
    m_thread.wait();
}

void PrivateBusTest::SetUp()
{
    if (bus.address.isEmpty()) {
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    }
}

} // namespace desktoptest
