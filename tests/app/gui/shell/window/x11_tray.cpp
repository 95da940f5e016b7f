/*
 * Plays the screen's system tray manager for a test. The constructor creates a coloured strip
 * window, claims the per-screen tray selection for it, and broadcasts a MANAGER message on the
 * root. dockedIcon drains the events already received. On the first dock request it moves the
 * sending icon window into the strip, at a fixed inset and size. running() is true only once the
 * selection has been won.
 */
#include "x11_tray.h"

#include "x11_client.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int stripWidth = 200;
constexpr int stripHeight = 40;
constexpr int iconSize = 32;
// The 40-high strip fits a 32-pixel icon with 4 pixels above and below: 4 + 32 + 4 = 40.
constexpr int iconInset = 4;
constexpr uint32_t stripPixel = 0x3366cc; // a colour no icon has, so an icon stands out in the strip
constexpr uint32_t requestDock = 0;       // the opcode message's request to dock an icon

} // namespace

X11Tray::X11Tray()
{
    const X11Display display = connectToDisplay();
    m_connection = display.connection;
    // Without a display the tray is not running, and the destructor has nothing to close.
    if (!m_connection) {
        return;
    }
    const uint32_t root = display.root;
    const int screenNumber = display.screen;
    // The selection name carries the screen number, such as _NET_SYSTEM_TRAY_S0 on screen 0.
    const uint32_t selection = atom(("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber)).c_str());
    m_opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
    const uint32_t strip = xcb_generate_id(m_connection);
    // The values follow the mask's bit order: background pixel before event mask.
    const uint32_t values[] = {stripPixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, strip, root, 0, 0, stripWidth, stripHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    xcb_map_window(m_connection, strip);
    // Ownership is read back afterwards. If another client holds the selection, m_strip stays 0
    // and running() is false, though the strip window remains mapped.
    xcb_set_selection_owner(m_connection, strip, selection, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
    const bool owned = owner && owner->owner == strip;
    std::free(owner);
    if (!owned) {
        return;
    }
    m_strip = strip;
    // The announcement every client waits for: a tray manager is there.
    xcb_client_message_event_t announce;
    std::memset(&announce, 0, sizeof announce);
    announce.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 makes data32 the fields: time, then the selection atom, then the owner window.
    announce.format = 32;
    announce.window = root;
    announce.type = atom("MANAGER");
    announce.data.data32[0] = XCB_CURRENT_TIME;
    announce.data.data32[1] = selection;
    announce.data.data32[2] = strip;
    // propagate is 0, and the message goes to clients that select StructureNotify on the root.
    xcb_send_event(m_connection, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&announce));
    xcb_flush(m_connection);
}

X11Tray::~X11Tray()
{
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

// Returns NONE when interning fails; only_if_exists is 0, so the server creates a missing atom.
uint32_t X11Tray::atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const uint32_t value = reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

std::optional<uint32_t> X11Tray::dockedIcon()
{
    if (!running()) {
        return std::nullopt;
    }
    // Does not block, so only events already received are handled, and each event is freed
    // whatever its type.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit of response_type marks an event sent by another client, so it is masked off
        // before comparing.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // data32[1] holds the opcode and data32[2] the icon window; a later dock request is
            // dropped once m_icon is set.
            if (message->type == m_opcode && message->data.data32[1] == requestDock && !m_icon) {
                const uint32_t icon = message->data.data32[2];
                // Places the icon at (4,4) in the strip at 32x32, the rectangle iconPlace()
                // reports.
                xcb_reparent_window(m_connection, icon, m_strip, iconInset, iconInset);
                const uint32_t size[] = {iconSize, iconSize};
                xcb_configure_window(m_connection, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
                xcb_map_window(m_connection, icon);
                xcb_flush(m_connection);
                m_icon = icon;
            }
        }
        std::free(event);
    }
    return m_icon;
}

QRect X11Tray::iconPlace()
{
    return QRect(iconInset, iconInset, iconSize, iconSize);
}

QColor X11Tray::stripColour()
{
    return QColor::fromRgb(stripPixel);
}
