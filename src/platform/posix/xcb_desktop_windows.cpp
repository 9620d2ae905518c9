#include "platform/posix/xcb_desktop_windows.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace corvella::platform::posix {

namespace {

// Replies larger than this are cut; no title or client list of a real desktop comes near.
constexpr uint32_t maxPropertyLongs = 16384;

struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

struct TopLevel {
    xcb_window_t id;
    bool shown;
};

// One connection for one question, so that nothing is held while the desktop changes.
class Session {
public:
    explicit Session(const std::string& display)
        : connection_(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        ewmhReady_ = xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_),
                                                 nullptr) != 0;
    }
    ~Session()
    {
        if (ewmhReady_)
            xcb_ewmh_connection_wipe(&ewmh_);
        xcb_disconnect(connection_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ready() const { return ewmhReady_; }

    // Topmost first where the order is known.
    std::vector<TopLevel> topLevelWindows()
    {
        if (auto managed = clientList(); !managed.empty())
            return managed;
        return rootChildren();
    }

    std::string title(xcb_window_t window)
    {
        if (auto name = property(window, ewmh_._NET_WM_NAME, ewmh_.UTF8_STRING); !name.empty())
            return name;
        auto legacy = getProperty(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
        if (!legacy || legacy->format != 8)
            return {};
        std::string text = valueText(*legacy);
        return legacy->type == XCB_ATOM_STRING ? latin1ToUtf8(text) : text;
    }

    int pid(xcb_window_t window)
    {
        uint32_t pid = 0;
        const auto cookie = xcb_ewmh_get_wm_pid(&ewmh_, window);
        return xcb_ewmh_get_wm_pid_reply(&ewmh_, cookie, &pid, nullptr) ? static_cast<int>(pid) : 0;
    }

private:
    Reply<xcb_get_property_reply_t> getProperty(xcb_window_t window, xcb_atom_t name,
                                                xcb_atom_t type)
    {
        const auto cookie =
            xcb_get_property(connection_, 0, window, name, type, 0, maxPropertyLongs);
        return Reply<xcb_get_property_reply_t>(
            xcb_get_property_reply(connection_, cookie, nullptr));
    }

    static std::string valueText(xcb_get_property_reply_t& reply)
    {
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(&reply));
        return std::string(bytes, static_cast<size_t>(xcb_get_property_value_length(&reply)));
    }

    std::string property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        auto reply = getProperty(window, name, type);
        return reply && reply->format == 8 && reply->type == type ? valueText(*reply)
                                                                  : std::string();
    }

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
            std::reverse(stacked.begin(), stacked.end());
            return stacked;
        }
        return windowList(ewmh_._NET_CLIENT_LIST);
    }

    std::vector<TopLevel> windowList(xcb_atom_t name)
    {
        auto reply = getProperty(root_, name, XCB_ATOM_WINDOW);
        if (!reply || reply->format != 32 || reply->type != XCB_ATOM_WINDOW)
            return {};
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        const auto count = xcb_get_property_value_length(reply.get()) / 4;
        std::vector<TopLevel> windows;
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
        for (int i = 0; i < count; ++i)
            cookies.push_back(xcb_get_window_attributes(connection_, children[i]));
        std::vector<TopLevel> windows;
        for (int i = count - 1; i >= 0; --i) {
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(connection_, cookies[i], nullptr));
            if (attributes && !attributes->override_redirect)
                windows.push_back({children[i], attributes->map_state == XCB_MAP_STATE_VIEWABLE});
        }
        return windows;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
};

} // namespace

std::vector<DesktopWindow> XcbDesktopWindows::visibleWindows()
{
    Session session(display_);
    if (!session.ready())
        return {};
    std::vector<DesktopWindow> windows;
    for (const auto& window : session.topLevelWindows()) {
        if (!window.shown)
            continue;
        if (auto title = session.title(window.id); !title.empty())
            windows.push_back({std::move(title), session.pid(window.id)});
    }
    return windows;
}

std::optional<int> XcbDesktopWindows::ownerOfWindowTitled(const std::string& title)
{
    Session session(display_);
    if (title.empty() || !session.ready())
        return std::nullopt;
    for (const auto& window : session.topLevelWindows()) {
        if (session.title(window.id) != title)
            continue;
        const int pid = session.pid(window.id);
        return pid > 0 ? std::optional<int>(pid) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace corvella::platform::posix
