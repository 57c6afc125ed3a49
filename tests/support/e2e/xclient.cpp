/*
 * Holds one xcb connection, over which windows and properties are made and size events come back.
 * Requests without a reply are only queued; a round trip, through Sync or the reply Atom waits
 * for, sends them, and the server works through them in order. The methods that talk to the server
 * need Connected to be true first.
 */
#include "e2e/xclient.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace kwt::e2e {

XClient::XClient()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect gives an object even on failure, and that must be released too; connection_ then
    // stays null, which Connected reports.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    root_ = screen->root;
    visual_ = screen->root_visual;
}

XClient::~XClient()
{
    if (connection_) xcb_disconnect(connection_);
}

uint32_t XClient::MakeWindow()
{
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      visual_, 0, nullptr);
    return window;
}

void XClient::DestroyWindow(uint32_t window)
{
    xcb_destroy_window(connection_, window);
}

uint32_t XClient::Atom(const std::string& name)
{
    // The 0 has the server create an atom it does not know yet; the reply is ours to free.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.c_str()), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

void XClient::SetWindows(uint32_t window, const std::string& property, const std::vector<uint32_t>& windows)
{
    // With format 32 the length counts items, not bytes.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom(property), XCB_ATOM_WINDOW, 32,
                        uint32_t(windows.size()), windows.data());
}

void XClient::SetAtoms(uint32_t window, const std::string& property, const std::vector<std::string>& atoms)
{
    std::vector<uint32_t> values;
    for (const std::string& name : atoms) values.push_back(Atom(name));
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom(property), XCB_ATOM_ATOM, 32,
                        uint32_t(values.size()), values.data());
}

void XClient::SetText(uint32_t window, const std::string& property, const std::string& text)
{
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom(property), Atom("UTF8_STRING"), 8,
                        uint32_t(text.size()), text.data());
}

void XClient::DeleteProperty(uint32_t window, const std::string& property)
{
    xcb_delete_property(connection_, window, Atom(property));
}

void XClient::Sync()
{
    // The server handles a client's requests in order, so this reply comes only after the earlier
    // ones are done.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void XClient::WatchSizes(uint32_t window)
{
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
    Sync();
    // Drops the sizes already queued, so that the next call starts from the watch.
    SizesGiven();
}

std::vector<std::string> XClient::SizesGiven()
{
    // Brings in the events the server sent before its reply, so that the loop, which does not
    // wait, finds them.
    Sync();
    std::vector<std::string> sizes;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit marks an event sent by another client; with it masked off, a window
        // manager's synthetic configure event counts too.
        if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            sizes.push_back(std::to_string(configure->window) + " " + std::to_string(configure->width) + "x" +
                            std::to_string(configure->height));
        }
        std::free(event);
    }
    return sizes;
}

}   // namespace kwt::e2e
