#pragma once
// Displays of the benchmark's own for the programs it starts: an X server (Xvfb) for the xcb platform, large enough for
// the window at a device pixel ratio of 2, and a headless Wayland compositor (weston) for the wayland platform. Each is
// not running where its program is not installed.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool running() const { return !m_name.isEmpty(); }
    // The display's name for DISPLAY (":N").
    const QString& name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

class WaylandCompositor {
public:
    WaylandCompositor();
    ~WaylandCompositor();
    WaylandCompositor(const WaylandCompositor&) = delete;
    WaylandCompositor& operator=(const WaylandCompositor&) = delete;

    bool running() const { return !m_socket.isEmpty(); }
    // The compositor's socket, a whole path for WAYLAND_DISPLAY (clients find it outside their XDG_RUNTIME_DIR).
    const QString& socket() const { return m_socket; }

private:
    QTemporaryDir m_runtime;
    QProcess m_server;
    QString m_socket;
};

// Where a program the benchmark starts draws its window.
struct Drawing {
    QString platform = QStringLiteral("offscreen"); // QT_QPA_PLATFORM
    QString display;                                // DISPLAY for xcb, WAYLAND_DISPLAY for wayland
    const char* label = "offscreen";

    static Drawing on(const VirtualDisplay& display);
    static Drawing on(const WaylandCompositor& compositor);
};
