#pragma once
// An X server of our own (Xvfb) for the programs a benchmark starts on the xcb platform, large enough for the window
// at a device pixel ratio of 2. Not running where Xvfb is not installed.
#include <QProcess>
#include <QString>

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
