/*
 * Starts Xvfb and a headless weston as child processes and tells when each takes connections. Each
 * constructor finds its program on PATH, starts it and waits up to 10 s for its ready sign: the
 * display number Xvfb writes on fd 1, or the socket weston creates. Without that sign the name or
 * socket stays empty, which running() reports. The destructors end the server, and Drawing::on
 * turns a running one into the platform and display a child program is given.
 */
#include "virtual_display.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace {

// Asks with SIGTERM first and kills the server only when it has not ended within 5 s.
void endServer(QProcess& server)
{
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        if (!server.waitForFinished(5'000)) {
            server.kill();
            server.waitForFinished();
        }
    }
}

} // namespace

VirtualDisplay::VirtualDisplay()
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty()) {
        return;
    }
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.setStandardErrorFile(QProcess::nullDevice());
    // The server picks a free display and writes its number once it takes connections.
    m_server.start(server,
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("2560x1600x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted(10'000)) {
        return;
    }
    QByteArray number;
    QElapsedTimer waited;
    waited.start();
    // Reads stdout in 100 ms slices until a whole line (the number and its newline) has arrived,
    // 10 s have passed or the server has exited; a partial number is never used.
    while (!number.endsWith('\n') && waited.elapsed() < 10'000 && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(100);
        number += m_server.readAllStandardOutput();
    }
    if (number.endsWith('\n')) {
        // A line "1\n" becomes the DISPLAY name ":1".
        m_name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }
}

VirtualDisplay::~VirtualDisplay()
{
    endServer(m_server);
}

WaylandCompositor::WaylandCompositor()
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (server.isEmpty() || !m_runtime.isValid()) {
        return;
    }
    // The compositor's socket goes in a runtime folder of its own, which only its user may enter.
    QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DISPLAY"));
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    const QString name = QStringLiteral("wayland-benchmark");
    m_server.start(server, {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + name,
                            QStringLiteral("--idle-time=0"), QStringLiteral("--width=2560"),
                            QStringLiteral("--height=1600"), QStringLiteral("--no-config")});
    if (!m_server.waitForStarted(10'000)) {
        return;
    }
    // The socket is there once the compositor takes connections.
    const QString socket = m_runtime.filePath(name);
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socket) && waited.elapsed() < 10'000 && m_server.state() == QProcess::Running) {
        QThread::msleep(20);
    }
    // The server's state is checked again, so a socket left by a compositor that exited during the
    // wait is not reported as running.
    if (QFileInfo::exists(socket) && m_server.state() == QProcess::Running) {
        m_socket = socket;
    }
}

WaylandCompositor::~WaylandCompositor()
{
    endServer(m_server);
}

Drawing Drawing::on(const VirtualDisplay& display)
{
    return {QStringLiteral("xcb"), display.name(), "xcb on Xvfb"};
}

Drawing Drawing::on(const WaylandCompositor& compositor)
{
    return {QStringLiteral("wayland"), compositor.socket(), "wayland on weston's headless backend"};
}
