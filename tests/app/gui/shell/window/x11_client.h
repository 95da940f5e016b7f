#pragma once
// Just enough of an X client for the real-window test: find a top-level window by its title, read its
// pixels, and send it a key press as a user's keyboard would.
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

// A connection to the display DISPLAY names, and the root window of its screen; no connection without a display.
struct X11Display {
    xcb_connection_t* connection = nullptr;
    uint32_t root = 0;
    int screen = 0;
};
X11Display connectToDisplay();

class X11Client {
public:
    X11Client();
    ~X11Client();
    X11Client(const X11Client&) = delete;
    X11Client& operator=(const X11Client&) = delete;

    bool connected() const { return m_connection != nullptr; }

    // A mapped top-level window whose title is exactly `title`.
    std::optional<uint32_t> findWindow(const QString& title);
    // The same, waiting up to 20 s for the window to show.
    std::optional<uint32_t> waitForWindow(const QString& title);
    // The window's pixels as the server holds them.
    QImage grab(uint32_t window);
    // Presses and releases the key of the Latin-1 symbol with the Control modifier held.
    bool sendControlKey(uint32_t window, uint32_t keysym);
    // Presses and releases the key of the symbol (Latin-1, or a function key such as Return) alone.
    bool sendKey(uint32_t window, uint32_t keysym);

private:
    QString titleOf(uint32_t window);
    std::optional<uint8_t> keycodeFor(uint32_t keysym);
    bool sendKeyWith(uint32_t window, uint32_t keysym, uint16_t modifiers);

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
};
