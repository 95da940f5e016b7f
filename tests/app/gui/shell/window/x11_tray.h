#pragma once
// An XEmbed system tray for the tests that start the built app in a real X server: it takes the screen's tray
// selection, says so to every client, and docks the icons that ask it to, in a strip of its own at the top left.
#include <QColor>
#include <QRect>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

class X11Tray {
public:
    X11Tray();
    ~X11Tray();
    X11Tray(const X11Tray&) = delete;
    X11Tray& operator=(const X11Tray&) = delete;

    // Whether it holds the selection: a client that looks for a tray finds this one.
    bool running() const { return m_strip != 0; }
    // Handles what clients sent so far; the icon window docked by then, if any.
    std::optional<uint32_t> dockedIcon();
    // The strip the icons dock in, a window of the server's.
    uint32_t strip() const { return m_strip; }
    // Where an icon docks in the strip, and the strip's own colour around it.
    static QRect iconPlace();
    static QColor stripColour();

private:
    uint32_t atom(const char* name);

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_strip = 0;
    uint32_t m_opcode = 0;
    std::optional<uint32_t> m_icon;
};
