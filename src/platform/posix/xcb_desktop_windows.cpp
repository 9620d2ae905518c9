/*
 * Lists, finds and closes top-level windows on an X display through XCB. Each public call opens
 * its own Session, which connects, finds the root of the screen and loads the EWMH atoms. The
 * Session also checks once whether the X-Resource pid records agree with this process's own pid,
 * and it disconnects when the call returns. Windows come from the window manager's stacking or
 * client list, else from the root's children, with desktop and dock windows removed. Titles prefer
 * _NET_WM_NAME, and owners come from trustedOwner fed with the clues gathered here.
 */
#include "platform/posix/xcb_desktop_windows.h"

#include "platform/posix/window_owner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace corvella::platform::posix {

namespace {

// Replies larger than this are cut; no title or client list of a real desktop comes near.
constexpr uint32_t maxPropertyLongs = 16384;

// XCB replies are allocated with malloc and belong to the caller, so Reply releases them with
// free.
struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// shown is false only for unmapped root children; entries from the window manager's lists are
// always shown.
struct TopLevel {
    xcb_window_t id;
    bool shown;
};

// One connection for one question, so that nothing is held while the desktop changes.
class Session {
public:
    explicit Session(const std::string& display)
        : connection_(xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber_))
    {
        // xcb_connect returns a connection object even on failure, so the destructor can still
        // disconnect it; ready() stays false.
        if (xcb_connection_has_error(connection_))
            return;
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        // The walk stops at the last screen, so a screen number past the end uses the last screen
        // rather than reading beyond the list.
        for (int skipped = 0; skipped < screenNumber_ && screens.rem > 1; ++skipped)
            xcb_screen_next(&screens);
        root_ = screens.data->root;
        ewmhReady_ = xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_),
                                                 nullptr) != 0;
        // The record check needs nothing from EWMH, but it runs only once the atoms loaded, since
        // no other call proceeds otherwise.
        if (ewmhReady_)
            serverRecordUsable_ = serverCountsProcessesAsWeDo();
    }
    ~Session()
    {
        // The EWMH data is wiped only after a successful init, but the connection is closed in
        // every case.
        if (ewmhReady_)
            xcb_ewmh_connection_wipe(&ewmh_);
        xcb_disconnect(connection_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ready() const { return ewmhReady_; }

    // Topmost first where the order is known; the desktop's background and panels left out.
    std::vector<TopLevel> topLevelWindows()
    {
        auto windows = clientList();
        // An empty client list, whether absent or holding nothing, switches to the root's
        // children.
        if (windows.empty())
            windows = rootChildren();
        std::erase_if(windows, [this](const TopLevel& window) { return ofTheDesktop(window.id); });
        return windows;
    }

    std::string title(xcb_window_t window)
    {
        // A non-empty UTF8_STRING _NET_WM_NAME wins. Otherwise any 8-bit WM_NAME is used,
        // converted from Latin-1 when typed STRING and passed through unchanged for other types.
        if (auto name = property(window, ewmh_._NET_WM_NAME, ewmh_.UTF8_STRING); !name.empty())
            return name;
        auto legacy = getProperty(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
        if (!legacy || legacy->format != 8)
            return {};
        std::string text = valueText(*legacy);
        return legacy->type == XCB_ATOM_STRING ? latin1ToUtf8(text) : text;
    }

    int owner(xcb_window_t window)
    {
        OwnerClues clues;
        clues.serverRecordUsable = serverRecordUsable_;
        // recordedPid is asked only when the check made at connection time succeeded; otherwise
        // the claimed pid and machine decide.
        if (serverRecordUsable_)
            clues.recordedPid = recordedPid(window);
        uint32_t claimed = 0;
        if (xcb_ewmh_get_wm_pid_reply(&ewmh_, xcb_ewmh_get_wm_pid(&ewmh_, window), &claimed,
                                      nullptr))
            clues.claimedPid = static_cast<int>(claimed);
        // WM_CLIENT_MACHINE must be an 8-bit STRING. Anything else reads as empty, and
        // trustedOwner then treats the window as not local.
        clues.claimedMachine = property(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING);
        clues.thisHost = hostName();
        return trustedOwner(clues);
    }

    // The window manager's way when it offers one (it may ask the user, or know better), else
    // the window's own close protocol; a window that takes neither is left alone.
    void askToClose(xcb_window_t window)
    {
        if (supported(ewmh_._NET_CLOSE_WINDOW)) {
            // The request goes to the root window for the window manager, marked as coming from
            // neither an application nor a pager.
            xcb_ewmh_request_close_window(&ewmh_, screenNumber_, window, XCB_CURRENT_TIME,
                                          XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
        } else if (const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
                   deleteWindow != XCB_ATOM_NONE && takesProtocol(window, deleteWindow)) {
            // An ICCCM WM_PROTOCOLS message carrying WM_DELETE_WINDOW. It is sent with an empty
            // event mask, so the server delivers it to the client that created the window.
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = ewmh_.WM_PROTOCOLS;
            event.data.data32[0] = deleteWindow;
            event.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&event));
        }
        // Requests are only queued. The round trip flushes them and waits until the server has
        // handled them, before the session disconnects.
        roundTrip();
    }

private:
    void roundTrip()
    {
        // GetInputFocus is a small request with a reply; getting that reply means every earlier
        // request was processed.
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    // The process the server records for the client that made the resource; 0 when none.
    int recordedPid(uint32_t resource)
    {
        // Asks only for the local-client pid of the client that created this resource id.
        xcb_res_client_id_spec_t wanted{resource, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        Reply<xcb_res_query_client_ids_reply_t> reply(xcb_res_query_client_ids_reply(
            connection_, xcb_res_query_client_ids(connection_, 1, &wanted), nullptr));
        if (!reply)
            return 0;
        for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem;
             xcb_res_client_id_value_next(&ids)) {
            // Only a value carrying the pid mask and exactly one 32-bit number is taken as a pid.
            if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
                xcb_res_client_id_value_value_length(ids.data) == 1)
                return static_cast<int>(*xcb_res_client_id_value_value(ids.data));
        }
        return 0;
    }

    // The server's record is of use only when it has one (X-Resource 1.2 or later) and its
    // process numbers are ours: a server in another process namespace names this very
    // process by another number.
    bool serverCountsProcessesAsWeDo()
    {
        const auto* extension = xcb_get_extension_data(connection_, &xcb_res_id);
        if (!extension || !extension->present)
            return false;
        Reply<xcb_res_query_version_reply_t> version(xcb_res_query_version_reply(
            connection_, xcb_res_query_version(connection_, 1, 2), nullptr));
        // QueryClientIds exists from X-Resource 1.2, so an older server's record is not used.
        if (!version || version->server_major < 1 ||
            (version->server_major == 1 && version->server_minor < 2))
            return false;
        // The setup's resource id base belongs to this connection, so the server's pid for it must
        // equal getpid(). For example, a server in another pid namespace reports a different
        // number and the record is disabled.
        return recordedPid(xcb_get_setup(connection_)->resource_id_base) == ::getpid();
    }

    static std::string hostName()
    {
        char name[256] = {};
        // One byte is held back so the zeroed buffer stays terminated even if gethostname
        // truncates without a terminator.
        if (::gethostname(name, sizeof name - 1) != 0)
            return {};
        return name;
    }

    xcb_atom_t atom(const char* name)
    {
        // only_if_exists is 1, so an atom that no client has created gives XCB_ATOM_NONE instead
        // of being created.
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 1, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    std::vector<xcb_atom_t> atoms(xcb_window_t window, xcb_atom_t name)
    {
        auto reply = getProperty(window, name, XCB_ATOM_ATOM);
        if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
            return {};
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The value length is in bytes, so dividing by 4 gives the number of 32-bit atoms.
        return {values, values + xcb_get_property_value_length(reply.get()) / 4};
    }

    // _NET_SUPPORTED is read again on each call, not cached for the session.
    bool supported(xcb_atom_t hint) { return contains(atoms(root_, ewmh_._NET_SUPPORTED), hint); }

    bool takesProtocol(xcb_window_t window, xcb_atom_t protocol)
    {
        return contains(atoms(window, ewmh_.WM_PROTOCOLS), protocol);
    }

    static bool contains(const std::vector<xcb_atom_t>& atoms, xcb_atom_t atom)
    {
        return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
    }

    // The desktop's background and its panels are the desktop itself, not a program's window.
    bool ofTheDesktop(xcb_window_t window)
    {
        // A window without _NET_WM_WINDOW_TYPE has no types and is kept as a program's window.
        for (const xcb_atom_t type : atoms(window, ewmh_._NET_WM_WINDOW_TYPE))
            if (type == ewmh_._NET_WM_WINDOW_TYPE_DESKTOP || type == ewmh_._NET_WM_WINDOW_TYPE_DOCK)
                return true;
        return false;
    }

    Reply<xcb_get_property_reply_t> getProperty(xcb_window_t window, xcb_atom_t name,
                                                xcb_atom_t type)
    {
        // Reads from offset 0 up to maxPropertyLongs 32-bit units, which is 64 KiB, and anything
        // longer is cut. delete is 0, so the property stays on the window.
        const auto cookie =
            xcb_get_property(connection_, 0, window, name, type, 0, maxPropertyLongs);
        return Reply<xcb_get_property_reply_t>(
            xcb_get_property_reply(connection_, cookie, nullptr));
    }

    static std::string valueText(xcb_get_property_reply_t& reply)
    {
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(&reply));
        // The copy goes by length, not up to a terminator, so the text need not end in a NUL.
        return std::string(bytes, static_cast<size_t>(xcb_get_property_value_length(&reply)));
    }

    std::string property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        auto reply = getProperty(window, name, type);
        // The format must be 8 and the type must match exactly. Any mismatch or failed reply gives
        // an empty string, which callers read as absent.
        return reply && reply->format == 8 && reply->type == type ? valueText(*reply)
                                                                  : std::string();
    }

    // Each Latin-1 byte is the code point of the same value, and bytes from 0x80 become two UTF-8
    // bytes. For example, 0xE9 becomes 0xC3 0xA9.
    static std::string latin1ToUtf8(const std::string& text)
    {
        std::string utf8;
        for (const unsigned char c : text) {
            if (c < 0x80) {
                utf8 += static_cast<char>(c);
            } else {
                utf8 += static_cast<char>(0xC0 | (c >> 6));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return utf8;
    }

    // The window manager's clients, topmost first: its stacking list runs bottom to top; a
    // manager without one gives only the oldest-first list. Hidden clients (minimised, other
    // desktops) stay in the lists and count as shown, as they do for the desktop's own task bar.
    std::vector<TopLevel> clientList()
    {
        auto stacked = windowList(ewmh_._NET_CLIENT_LIST_STACKING);
        if (!stacked.empty()) {
            // Reversed so index 0 is the topmost window, which is why windowTitled returns the
            // topmost of equal titles.
            std::reverse(stacked.begin(), stacked.end());
            return stacked;
        }
        return windowList(ewmh_._NET_CLIENT_LIST);
    }

    std::vector<TopLevel> windowList(xcb_atom_t name)
    {
        auto reply = getProperty(root_, name, XCB_ATOM_WINDOW);
        // Only a 32-bit property of type WINDOW is read; anything else yields no windows.
        if (!reply || reply->format != 32 || reply->type != XCB_ATOM_WINDOW)
            return {};
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        const auto count = xcb_get_property_value_length(reply.get()) / 4;
        std::vector<TopLevel> windows;
        windows.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            windows.push_back({ids[i], true});
        return windows;
    }

    // Without a window manager: the root's children, which the server gives bottom first.
    // Menus and tooltips bypass management (override-redirect) and are no top-level windows.
    std::vector<TopLevel> rootChildren()
    {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
        if (!tree)
            return {};
        const auto* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        cookies.reserve(static_cast<std::size_t>(count));
        // All attribute requests are sent before any reply is read, so the round trips overlap
        // instead of adding up.
        for (int i = 0; i < count; ++i)
            cookies.push_back(xcb_get_window_attributes(connection_, children[i]));
        std::vector<TopLevel> windows;
        // The loop walks backwards to turn the server's bottom-first order into topmost first,
        // while keeping cookie and child indices paired.
        for (int i = count - 1; i >= 0; --i) {
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(connection_, cookies[i], nullptr));
            // A missing reply, as for a child destroyed in the meantime, drops that child.
            if (attributes && !attributes->override_redirect)
                windows.push_back({children[i], attributes->map_state == XCB_MAP_STATE_VIEWABLE});
        }
        return windows;
    }

    // Declared before connection_ so it holds 0 before the initialiser of connection_ passes its
    // address to xcb_connect.
    int screenNumber_ = 0;
    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
    bool serverRecordUsable_ = false;
};

} // namespace

std::vector<DesktopWindow> XcbDesktopWindows::visibleWindows()
{
    Session session(display_);
    if (!session.ready())
        return {};
    std::vector<DesktopWindow> windows;
    for (const auto& window : session.topLevelWindows()) {
        // Only unmapped root children are skipped here. Untitled windows are dropped next, and
        // owner is 0 where no pid can be trusted.
        if (!window.shown)
            continue;
        if (auto title = session.title(window.id); !title.empty())
            windows.push_back({std::move(title), session.owner(window.id)});
    }
    return windows;
}

std::optional<TitledWindow> XcbDesktopWindows::windowTitled(const std::string& title)
{
    Session session(display_);
    // An empty title would match every untitled window, so it is refused before any search; the
    // first exact match, which is the topmost, is returned.
    if (title.empty() || !session.ready())
        return std::nullopt;
    for (const auto& window : session.topLevelWindows()) {
        if (session.title(window.id) == title)
            return TitledWindow{window.id, session.owner(window.id)};
    }
    return std::nullopt;
}

void XcbDesktopWindows::askToClose(WindowId window)
{
    Session session(display_);
    // WindowId can hold values wider than an X window id. 0 and anything above 32 bits are ignored
    // rather than truncated to another window.
    if (session.ready() && window != 0 && window <= UINT32_MAX)
        session.askToClose(static_cast<xcb_window_t>(window));
}

} // namespace corvella::platform::posix
