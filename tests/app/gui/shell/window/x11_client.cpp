/*
 * Drives a live X server over XCB for a test. connectToDisplay opens the default display and finds
 * its screen's root window, and X11Client keeps that connection and root for its lifetime.
 * findWindow scans the root's direct children, keeps the viewable ones and compares the title that
 * titleOf reads, and waitForWindow repeats that scan until it succeeds or times out. grab reads a
 * window's geometry, then its pixels. The key senders map a keysym to a keycode, give the window
 * focus and send it a synthetic press and release.
 */
#include "x11_client.h"

#include <QTest>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

X11Display connectToDisplay()
{
    X11Display display;
    // With a null name xcb_connect reads DISPLAY and writes the preferred screen number into
    // display.screen, which picks the root below.
    display.connection = xcb_connect(nullptr, &display.screen);
    // A failed connection must still be disconnected; the default X11Display returned here has a
    // null connection, which connected() reports as false.
    if (xcb_connection_has_error(display.connection)) {
        xcb_disconnect(display.connection);
        return {};
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(display.connection));
    // The setup lists the screens in order, so stepping `screen` times lands on the chosen one:
    // screen 1 takes one step past screen 0.
    for (int i = 0; i < display.screen; ++i) {
        xcb_screen_next(&screens);
    }
    display.root = screens.data->root;
    return display;
}

X11Client::X11Client()
{
    // A failed connection leaves m_connection null, and the other methods pass it to XCB as it is,
    // so callers check connected() first.
    const X11Display display = connectToDisplay();
    m_connection = display.connection;
    m_root = display.root;
}

X11Client::~X11Client()
{
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

QString X11Client::titleOf(uint32_t window)
{
    // 12 is the length of "_NET_WM_NAME". only_if_exists is 0, so the server creates the atom if
    // it lacks it.
    const auto atomCookie = xcb_intern_atom(m_connection, 0, 12, "_NET_WM_NAME");
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(m_connection, atomCookie, nullptr);
    QString title;
    // Tries the UTF-8 _NET_WM_NAME first, then WM_NAME; a failed intern yields NONE, which is
    // skipped.
    for (const xcb_atom_t property : {atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        if (property == XCB_ATOM_NONE) {
            continue;
        }
        // Reads at most 256 32-bit units (1024 bytes) of a property of any type, from offset 0,
        // without deleting it.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr);
        if (reply) {
            const int length = xcb_get_property_value_length(reply);
            if (length > 0) {
                title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)), length);
            }
            std::free(reply);
        }
        // A non-empty title ends the loop, so WM_NAME is read only when _NET_WM_NAME is missing or
        // empty.
        if (!title.isEmpty()) {
            break;
        }
    }
    std::free(atom);
    return title;
}

std::optional<uint32_t> X11Client::findWindow(const QString& title)
{
    // Only direct children of the root are searched, so a window nested under another window is
    // not found.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
    if (!tree) {
        return std::nullopt;
    }
    std::optional<uint32_t> found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
        // A missing attributes reply counts as not viewable; unmapped windows are skipped before
        // their title is read.
        const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (mapped && titleOf(children[i]) == title) {
            found = children[i];
        }
    }
    std::free(tree);
    return found;
}

std::optional<uint32_t> X11Client::waitForWindow(const QString& title)
{
    std::optional<uint32_t> window;
    // qWaitFor processes events and re-runs the lambda for up to 20000 ms. The lambda stores each
    // scan's result, so the id found is still there when it returns true.
    if (!QTest::qWaitFor([&] { return (window = findWindow(title)).has_value(); }, 20'000)) {
        return std::nullopt;
    }
    return window;
}

QImage X11Client::grab(uint32_t window)
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    if (!geometry) {
        return {};
    }
    const int width = geometry->width;
    const int height = geometry->height;
    std::free(geometry);
    // Asks for all planes (~0u) in packed-pixel format over the window's full size, from its own
    // origin.
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        m_connection, xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u),
        nullptr);
    if (!image) {
        return {};
    }
    QImage result;
    // A 24-bit display keeps 32 bits per pixel in the server's byte order: RGB32 on a little-endian machine.
    if (image->depth == 24 && xcb_get_image_data_length(image) == width * height * 4) {
        // copy() detaches the pixels from the reply buffer, which is freed next.
        result = QImage(xcb_get_image_data(image), width, height, width * 4, QImage::Format_RGB32).copy();
    }
    std::free(image);
    return result;
}

std::optional<uint8_t> X11Client::keycodeFor(uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    // Keycodes run from min to max inclusive, so 8..255 gives 248 codes.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr);
    if (!mapping) {
        return std::nullopt;
    }
    std::optional<uint8_t> found;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perCode = mapping->keysyms_per_keycode;
    for (int code = 0; code < count && !found; ++code) {
        // The keysyms come in rows of perCode per keycode, and only column 0, the unshifted
        // symbol, is compared.
        if (symbols[code * perCode] == keysym) {
            found = static_cast<uint8_t>(setup->min_keycode + code);
        }
    }
    std::free(mapping);
    return found;
}

bool X11Client::sendControlKey(uint32_t window, uint32_t keysym)
{
    return sendKeyWith(window, keysym, XCB_MOD_MASK_CONTROL);
}

bool X11Client::sendKey(uint32_t window, uint32_t keysym)
{
    return sendKeyWith(window, keysym, 0);
}

// Returns false only when no keycode carries the symbol. Otherwise the events are sent and flushed
// without waiting for any reply.
bool X11Client::sendKeyWith(uint32_t window, uint32_t keysym, uint16_t modifiers)
{
    const std::optional<uint8_t> keycode = keycodeFor(keysym);
    if (!keycode) {
        return false;
    }
    // The window takes the keyboard focus first, as a click on it would give it.
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    // A press, then a release of the same keycode. Both carry the modifier bits in state, so the
    // window sees Control held without a Control key event.
    for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = type;
        event.detail = *keycode;
        event.time = XCB_CURRENT_TIME;
        event.root = m_root;
        event.event = window;
        event.child = XCB_NONE;
        event.same_screen = 1;
        event.state = modifiers;
        // The event mask matches the event type, so clients listening for that class of event on
        // the window receive it.
        xcb_send_event(m_connection, 1, window,
                       type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&event));
    }
    // Pushes the focus change and both events out, since nothing here waits for a reply.
    xcb_flush(m_connection);
    return true;
}
