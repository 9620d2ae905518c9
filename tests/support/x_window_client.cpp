// A program of the tests' own that shows one top-level window on $DISPLAY, saying of itself
// what it is told to:
//   x_window_client TITLE [--pid N] [--machine HOST] [--type desktop|dock] [--no-close-protocol]
// TITLE goes into _NET_WM_NAME byte for byte ("hex:" and hex digits give any bytes at all,
// valid text or not); --pid and --machine set _NET_WM_PID and
// WM_CLIENT_MACHINE. It prints the window's id and a newline once the window is shown, and
// exits with 0 when asked to close through WM_DELETE_WINDOW, 1 when the display goes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
}

void setProperty(xcb_connection_t* connection, xcb_window_t window, const char* name,
                 xcb_atom_t type, int format, const void* data, uint32_t count)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, name), type,
                        static_cast<uint8_t>(format), count, data);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::string title = argv[1];
    if (title.rfind("hex:", 0) == 0) {
        std::string bytes;
        for (std::size_t i = 4; i + 1 < title.size(); i += 2)
            bytes += static_cast<char>(std::stoi(title.substr(i, 2), nullptr, 16));
        title = bytes;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 120, 60, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    setProperty(connection, window, "_NET_WM_NAME", atom(connection, "UTF8_STRING"), 8,
                title.data(), static_cast<uint32_t>(title.size()));
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(connection, "WM_DELETE_WINDOW");
    bool closeProtocol = true;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--pid") {
            const uint32_t pid = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
            setProperty(connection, window, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
            ++i;
        } else if (option == "--machine") {
            setProperty(connection, window, "WM_CLIENT_MACHINE", XCB_ATOM_STRING, 8, value,
                        static_cast<uint32_t>(std::strlen(value)));
            ++i;
        } else if (option == "--type") {
            const std::string name = std::string("_NET_WM_WINDOW_TYPE_") +
                                     (std::strcmp(value, "dock") == 0 ? "DOCK" : "DESKTOP");
            const xcb_atom_t type = atom(connection, name.c_str());
            setProperty(connection, window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, &type, 1);
            ++i;
        } else if (option == "--no-close-protocol") {
            closeProtocol = false;
        }
    }
    if (closeProtocol)
        setProperty(connection, window, "WM_PROTOCOLS", XCB_ATOM_ATOM, 32, &deleteWindow, 1);
    xcb_map_window(connection, window);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("%u\n", window);
    std::fflush(stdout);

    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool asked =
            (event->response_type & 0x7F) == XCB_CLIENT_MESSAGE &&
            reinterpret_cast<xcb_client_message_event_t*>(event)->type == protocols &&
            reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[0] == deleteWindow;
        std::free(event);
        if (asked) {
            xcb_disconnect(connection);
            return 0;
        }
    }
    xcb_disconnect(connection);
    return 1;
}
