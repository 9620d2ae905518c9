/*
 * Checks how XcbDesktopWindows lists, finds and closes top-level windows on a private X server,
 * and how trustedOwner picks a window's owning pid. A fixture starts the server, and TestClient
 * plays the programs. It makes windows on one connection, writes their properties, can take the
 * window manager's place on the root, and collects the client messages that reach it. SetUp builds
 * a fixed stack of five windows, and each test reads them through a fresh XcbDesktopWindows. Some
 * tests first add root properties or more windows, then call sync so the server has handled every
 * request before the code under test connects.
 */
#include "platform/posix/window_owner.h"
#include "platform/posix/xcb_desktop_windows.h"
#include "support/x_server.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace corvella::platform::posix {
namespace {

using corvella::testing::OwnXServer;
using ::testing::ElementsAre;

// Windows made the way a program does, without any window manager on the display. Every
// window here is made by this test's own connection, so the server records this process as
// the owner of each, whatever a window claims.
class TestClient {
public:
    // Connects to the given display and takes the first screen from its setup; that screen's root
    // and root visual are used for every window this client makes.
    explicit TestClient(const std::string& display)
        : connection_(xcb_connect(display.c_str(), nullptr)),
          screen_(xcb_setup_roots_iterator(xcb_get_setup(connection_)).data)
    {
    }
    ~TestClient() { xcb_disconnect(connection_); }
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    // Makes a 100×50 window at the origin as a child of the root. The one value fills the one
    // attribute bit named by XCB_CW_OVERRIDE_REDIRECT; when set, it marks a window that window
    // managers leave alone, as a popup menu is. Requests are only queued here, so callers sync
    // before anything else reads them.
    xcb_window_t window(bool mapped, bool overrideRedirect = false)
    {
        const xcb_window_t id = xcb_generate_id(connection_);
        const uint32_t values[] = {overrideRedirect ? 1u : 0u};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id, screen_->root, 0, 0, 100, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_OVERRIDE_REDIRECT, values);
        if (mapped)
            xcb_map_window(connection_, id);
        return id;
    }
    void setText(xcb_window_t window, const char* property, const char* type,
                 const std::string& text)
    {
        // Format 8 means the length counts bytes, so text.size() is the byte count and any bytes
        // go as they stand, valid UTF-8 or not.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(property), atom(type),
                            8, static_cast<uint32_t>(text.size()), text.data());
    }
    void setCardinal(xcb_window_t window, const char* property, const char* type, uint32_t value)
    {
        setCardinals(window, property, type, {value});
    }
    void setCardinals(xcb_window_t window, const char* property, const char* type,
                      const std::vector<uint32_t>& values)
    {
        // Format 32 means the length counts 32-bit items, not bytes: two windows give a length of
        // 2.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(property), atom(type),
                            32, static_cast<uint32_t>(values.size()), values.data());
    }
    void setAtoms(xcb_window_t window, const char* property, const std::vector<const char*>& names)
    {
        // Interns each name in order, creating atoms not yet known to the server, and stores the
        // list as type ATOM.
        std::vector<uint32_t> values;
        values.reserve(names.size());
        for (const char* name : names)
            values.push_back(atom(name));
        setCardinals(window, property, "ATOM", values);
    }
    // Takes the window manager's part: requests about clients come to this connection.
    void redirectRoot()
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        // Only one client at a time may select substructure redirect on a window, so this would
        // fail if a window manager already held it; none runs on this server.
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_window_t root() const { return screen_->root; }
    void sync()
    {
        // GetInputFocus is a cheap round trip: its reply comes only after the server has handled
        // every earlier request, so waiting for it flushes and completes them. The reply itself is
        // unused and freed.
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    // The client messages that have come in: their window, their type's name and first value.
    struct Received {
        xcb_window_t window;
        std::string type;
        uint32_t first;
        bool operator==(const Received&) const = default;
    };
    std::vector<Received> clientMessages()
    {
        // The round trip comes first, so events caused by earlier requests have arrived before the
        // queue is drained.
        sync();
        std::vector<Received> received;
        // Takes every queued event without blocking. Events other than client messages are dropped
        // and all are freed, so a later call sees only what came after this one.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The top bit of response_type marks an event delivered by SendEvent; masking it off
            // matches client messages whether sent or not.
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                // In a WM_PROTOCOLS message, data32[0] holds the protocol atom; in a
                // _NET_CLOSE_WINDOW request it holds a timestamp, which is why the test expects
                // XCB_CURRENT_TIME there.
                received.push_back(
                    {message->window, atomName(message->type), message->data.data32[0]});
            }
            free(event);
        }
        return received;
    }

    xcb_atom_t atom(const char* name)
    {
        // only_if_exists is 0, so an unknown name is created rather than answered with none; a
        // failed request gives no reply and falls back to XCB_ATOM_NONE.
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(
                connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

private:
    std::string atomName(xcb_atom_t atom)
    {
        std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&free)> reply(
            xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr),
            &free);
        // The name in the reply is not zero-terminated, so its length comes from the reply; a
        // failed lookup gives the empty string.
        return reply ? std::string(xcb_get_atom_name_name(reply.get()),
                                   xcb_get_atom_name_name_length(reply.get()))
                     : std::string();
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
};

// The buffer starts zeroed and gethostname may fill all but its last byte, so the result stays
// terminated even if a long name is cut.
std::string thisHost()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

class XcbDesktopWindowsTest : public ::testing::Test {
protected:
    // Extra arguments go to the X server when it starts; the derived fixture uses them to switch
    // an extension off.
    explicit XcbDesktopWindowsTest(const std::vector<std::string>& serverArguments = {})
        : server_(serverArguments)
    {
    }

    void SetUp() override
    {
        // An empty display means no server could be started, and every test of the fixture is
        // skipped.
        if (server_.display().empty())
            GTEST_SKIP() << "Xvfb is not available";
        client_ = std::make_unique<TestClient>(server_.display());

        // Bottom to top: the server stacks each new window above the ones before. The pid
        // each claims is a stranger's: only the server's record names the owner.
        shown_ = named(true, "任务 窗口", stranger);
        // Never mapped: later tests find this one by title, but it is never listed.
        named(false, "Hidden one", stranger);
        // legacy_ has no _NET_WM_NAME and no pid, only a WM_NAME of type STRING. The tests expect
        // it back as the UTF-8 text Café, so this older property is read and converted.
        legacy_ = client_->window(true);
        client_->setText(legacy_, "WM_NAME", "STRING", "Caf\xe9");
        // Mapped but with an empty title: it is left out of the list and not found, not even by
        // the empty title.
        named(true, "", stranger);
        // Override-redirect, as a popup menu is: it has a title, yet is neither listed nor found.
        const auto popup = client_->window(true, true);
        client_->setText(popup, "_NET_WM_NAME", "UTF8_STRING", "A menu");
        client_->sync();
    }

    // Makes a window with a UTF-8 title and a claimed pid; the caller syncs before reading it.
    xcb_window_t named(bool mapped, const std::string& title, int pid)
    {
        const auto window = client_->window(mapped);
        client_->setText(window, "_NET_WM_NAME", "UTF8_STRING", title);
        client_->setCardinal(window, "_NET_WM_PID", "CARDINAL", static_cast<uint32_t>(pid));
        return window;
    }

    // A claimed pid that is not this process; seeing getpid() in results instead shows the claim
    // was passed over.
    static constexpr int stranger = 424242;
    OwnXServer server_;
    std::unique_ptr<TestClient> client_;
    xcb_window_t shown_ = 0;
    xcb_window_t legacy_ = 0;
};

// Of the five windows, only legacy_ and shown_ are both mapped and titled. legacy_ was made later,
// so it stands higher in the stack and comes first.
TEST_F(XcbDesktopWindowsTest, ListsTheShownTitledTopLevelWindowsTopmostFirst)
{
    XcbDesktopWindows windows(server_.display());
    EXPECT_THAT(windows.visibleWindows(),
                ElementsAre(DesktopWindow{"Café", getpid()}, DesktopWindow{"任务 窗口", getpid()}));
}

TEST_F(XcbDesktopWindowsTest, FindsAnyTopLevelWindowByItsExactTitle)
{
    XcbDesktopWindows windows(server_.display());
    // Only an exact title matches: a prefix of a title finds nothing, and the override-redirect
    // popup is not found by its title either.
    const struct {
        const char* title;
        std::optional<TitledWindow> found;
    } cases[] = {{"任务 窗口", TitledWindow{shown_, getpid()}},
                 {"Café", TitledWindow{legacy_, getpid()}},
                 {"任务", std::nullopt},
                 {"A menu", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(windows.windowTitled(c.title), c.found) << c.title;
    // An unmapped window can still be found by its title, though it is never listed.
    EXPECT_TRUE(windows.windowTitled("Hidden one").has_value());
}

TEST_F(XcbDesktopWindowsTest, FollowsTheWindowManagersClientListWhenThereIsOne)
{
    // Once _NET_CLIENT_LIST exists, only the windows it names count, for listing and finding
    // alike: the hidden window is no longer found.
    client_->setCardinal(client_->root(), "_NET_CLIENT_LIST", "WINDOW", shown_);
    client_->sync();
    XcbDesktopWindows windows(server_.display());
    EXPECT_THAT(windows.visibleWindows(), ElementsAre(DesktopWindow{"任务 窗口", getpid()}));
    EXPECT_EQ(windows.windowTitled("Hidden one"), std::nullopt);
}

TEST_F(XcbDesktopWindowsTest, TakesTheWindowManagersStackingOrderTopmostFirst)
{
    // _NET_CLIENT_LIST_STACKING runs bottom to top, so legacy_, given last, is topmost and listed
    // first.
    client_->setCardinals(client_->root(), "_NET_CLIENT_LIST", "WINDOW", {shown_, legacy_});
    client_->setCardinals(client_->root(), "_NET_CLIENT_LIST_STACKING", "WINDOW",
                          {shown_, legacy_});
    client_->sync();
    XcbDesktopWindows windows(server_.display());
    EXPECT_THAT(windows.visibleWindows(),
                ElementsAre(DesktopWindow{"Café", getpid()}, DesktopWindow{"任务 窗口", getpid()}));
}

// The desktop's background and panels are its "Program Manager": never listed, never found.
TEST_F(XcbDesktopWindowsTest, TheDesktopAndItsPanelsAreNeverAmongTheWindows)
{
    const auto background = named(true, "Desktop", stranger);
    // Window types are lists of atoms. The panel names dock only as its second type, after an atom
    // of another desktop, and is still left out. The dialog stays, and as the newest window it is
    // topmost.
    client_->setAtoms(background, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DESKTOP"});
    const auto panel = named(true, "Panel", stranger);
    client_->setAtoms(panel, "_NET_WM_WINDOW_TYPE",
                      {"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_DOCK"});
    const auto dialog = named(true, "Dialog", stranger);
    client_->setAtoms(dialog, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DIALOG"});
    client_->sync();
    XcbDesktopWindows windows(server_.display());

    EXPECT_THAT(windows.visibleWindows(),
                ElementsAre(DesktopWindow{"Dialog", getpid()}, DesktopWindow{"Café", getpid()},
                            DesktopWindow{"任务 窗口", getpid()}));
    EXPECT_EQ(windows.windowTitled("Desktop"), std::nullopt);
    EXPECT_EQ(windows.windowTitled("Panel"), std::nullopt);
}

TEST_F(XcbDesktopWindowsTest, ATitleThatIsNoValidTextIsListedAndFoundByItsBytes)
{
    // Bytes that are not valid UTF-8 are kept as they are, neither replaced nor dropped; the
    // window is the newest, so it leads the list.
    const std::string bytes = "Re\xff\xfe port\xc3";
    const auto window = named(true, bytes, stranger);
    client_->sync();
    XcbDesktopWindows windows(server_.display());
    EXPECT_EQ(windows.visibleWindows().front(), (DesktopWindow{bytes, getpid()}));
    EXPECT_EQ(windows.windowTitled(bytes), (TitledWindow{window, getpid()}));
}

// Without a window manager the window's own close protocol is used; a window manager that
// offers _NET_CLOSE_WINDOW is asked instead; a window that takes neither gets nothing.
TEST_F(XcbDesktopWindowsTest, AsksAWindowToCloseTheWayTheDesktopDoes)
{
    using Received = TestClient::Received;
    const auto polite = named(true, "Polite", stranger);
    // polite lists WM_DELETE_WINDOW among other protocols; plain lists none.
    client_->setAtoms(polite, "WM_PROTOCOLS", {"WM_TAKE_FOCUS", "WM_DELETE_WINDOW"});
    const auto plain = named(true, "Plain", stranger);
    client_->sync();
    // Drains whatever earlier requests caused, so the check below sees only what askToClose sends.
    client_->clientMessages();
    XcbDesktopWindows windows(server_.display());

    windows.askToClose(polite);
    windows.askToClose(plain);
    // No window manager yet: plain takes no close protocol and gets nothing, while polite gets
    // WM_PROTOCOLS carrying WM_DELETE_WINDOW.
    EXPECT_THAT(client_->clientMessages(),
                ElementsAre(Received{polite, "WM_PROTOCOLS", client_->atom("WM_DELETE_WINDOW")}));

    // Advertising _NET_CLOSE_WINDOW and redirecting the root lets this client stand in for a
    // window manager. The windows object was made before this, so _NET_SUPPORTED must be read when
    // askToClose runs, not only at construction.
    client_->setAtoms(client_->root(), "_NET_SUPPORTED", {"_NET_CLIENT_LIST", "_NET_CLOSE_WINDOW"});
    client_->redirectRoot();
    client_->sync();
    windows.askToClose(plain);
    EXPECT_THAT(client_->clientMessages(),
                ElementsAre(Received{plain, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME}));
}

// A server without the X-Resource extension keeps no record to ask: a window's own pid
// counts only when the window says it is of this machine.
class WithoutServerRecordTest : public XcbDesktopWindowsTest {
protected:
    // -extension X-Resource starts the server with that extension switched off, so there is no
    // owner record to ask.
    WithoutServerRecordTest() : XcbDesktopWindowsTest({"-extension", "X-Resource"}) {}
};

TEST_F(WithoutServerRecordTest, TrustsAWindowsPidOnlyWhenItNamesThisMachine)
{
    // The host prefix case shows the claimed machine must equal this host exactly; merely starting
    // with its name is not enough.
    const struct {
        const char* title;
        std::optional<uint32_t> pid;
        std::optional<std::string> machine;
        int owner;
    } cases[] = {
        {"Local", 4242, thisHost(), 4242},
        {"Remote", 4242, "elsewhere.example", 0},
        {"Host prefix", 4242, thisHost() + ".elsewhere.example", 0},
        {"Unsaid machine", 4242, std::nullopt, 0},
        {"No pid", std::nullopt, thisHost(), 0},
    };
    // Each case gets its own mapped window carrying only the clues the case gives: a pid, a
    // machine, both, or one without the other.
    for (const auto& c : cases) {
        const auto window = client_->window(true);
        client_->setText(window, "_NET_WM_NAME", "UTF8_STRING", c.title);
        if (c.pid)
            client_->setCardinal(window, "_NET_WM_PID", "CARDINAL", *c.pid);
        if (c.machine)
            client_->setText(window, "WM_CLIENT_MACHINE", "STRING", *c.machine);
    }
    client_->sync();
    XcbDesktopWindows windows(server_.display());
    for (const auto& c : cases) {
        const auto found = windows.windowTitled(c.title);
        ASSERT_TRUE(found.has_value()) << c.title;
        EXPECT_EQ(found->pid, c.owner) << c.title;
    }
    // legacy_ claims neither pid nor machine, so without a server record its owner is 0.
    EXPECT_EQ(windows.windowTitled("Café")->pid, 0);
}

// OwnerClues is filled in order. As the case labels show, where a record is kept its pid decides,
// even against a claimed machine, and a 0 there stays 0. Without a record, the claimed pid counts
// only when the claimed machine equals a known host name.
TEST(WindowOwner, TheServersRecordDecidesWhereItCanBeAsked)
{
    const std::string host = "here";
    const struct {
        const char* what;
        OwnerClues clues;
        int owner;
    } cases[] = {
        {"recorded", {true, 300, 999, "here", host}, 300},
        {"recorded, claiming another machine", {true, 300, 999, "there", host}, 300},
        {"no record: a network client", {true, 0, 999, "here", host}, 0},
        {"no record kept, this machine", {false, 0, 999, "here", host}, 999},
        {"no record kept, another machine", {false, 0, 999, "there", host}, 0},
        {"no record kept, machine unsaid", {false, 0, 999, "", host}, 0},
        {"no record kept, host unknown", {false, 0, 999, "", ""}, 0},
        {"no record kept, no pid", {false, 0, 0, "here", host}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trustedOwner(c.clues), c.owner) << c.what;
}

TEST(XcbDesktopWindows, WithoutADisplayThereAreNoWindows)
{
    // A display that cannot be reached gives empty results, and askToClose on any id must simply
    // return.
    XcbDesktopWindows windows("no-such-display");
    EXPECT_TRUE(windows.visibleWindows().empty());
    EXPECT_EQ(windows.windowTitled("anything"), std::nullopt);
    windows.askToClose(1);
}

} // namespace
} // namespace corvella::platform::posix
