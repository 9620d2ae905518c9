#include "platform/posix/xcb_desktop_windows.h"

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

using ::testing::ElementsAre;

// An Xvfb of our own on a display number it picks itself, told back through a pipe once it
// accepts clients.
class OwnXServer {
public:
    OwnXServer()
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const auto fd = std::to_string(ready[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        // The read end stays open while the server runs: a server that finds it closed stops.
        readyPipe_ = ready[0];
        std::string number;
        char c = 0;
        while (pid_ > 0 && ::read(readyPipe_, &c, 1) == 1 && c != '\n')
            number += c;
        if (!number.empty() && c == '\n')
            display_ = ":" + number;
    }
    ~OwnXServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (readyPipe_ >= 0)
            ::close(readyPipe_);
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    int readyPipe_ = -1;
    std::string display_;
};

// Windows made the way a program does, without any window manager on the display.
class TestClient {
public:
    explicit TestClient(const std::string& display)
        : connection_(xcb_connect(display.c_str(), nullptr)),
          screen_(xcb_setup_roots_iterator(xcb_get_setup(connection_)).data)
    {
    }
    ~TestClient() { xcb_disconnect(connection_); }
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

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
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(property), atom(type),
                            32, static_cast<uint32_t>(values.size()), values.data());
    }
    xcb_window_t root() const { return screen_->root; }
    void sync()
    {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    xcb_atom_t atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(
                connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
};

class XcbDesktopWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (server_.display().empty())
            GTEST_SKIP() << "Xvfb is not available";
        client_ = std::make_unique<TestClient>(server_.display());

        // Bottom to top: the server stacks each new window above the ones before.
        shown_ = named(true, "任务 窗口", getpid());
        named(false, "Hidden one", getpid());
        legacy_ = client_->window(true);
        client_->setText(legacy_, "WM_NAME", "STRING", "Caf\xe9");
        named(true, "", getpid());
        const auto popup = client_->window(true, true);
        client_->setText(popup, "_NET_WM_NAME", "UTF8_STRING", "A menu");
        client_->sync();
    }

    xcb_window_t named(bool mapped, const std::string& title, int pid)
    {
        const auto window = client_->window(mapped);
        client_->setText(window, "_NET_WM_NAME", "UTF8_STRING", title);
        client_->setCardinal(window, "_NET_WM_PID", "CARDINAL", static_cast<uint32_t>(pid));
        return window;
    }

    OwnXServer server_;
    std::unique_ptr<TestClient> client_;
    xcb_window_t shown_ = 0;
    xcb_window_t legacy_ = 0;
};

TEST_F(XcbDesktopWindowsTest, ListsTheShownTitledTopLevelWindowsTopmostFirst)
{
    XcbDesktopWindows windows(server_.display());
    EXPECT_THAT(windows.visibleWindows(),
                ElementsAre(DesktopWindow{"Café", 0}, DesktopWindow{"任务 窗口", getpid()}));
}

TEST_F(XcbDesktopWindowsTest, FindsTheOwnerOfAnyTopLevelWindowByItsExactTitle)
{
    XcbDesktopWindows windows(server_.display());
    const struct {
        const char* title;
        std::optional<int> owner;
    } cases[] = {{"任务 窗口", getpid()}, {"Hidden one", getpid()}, {"Café", std::nullopt},
                 {"任务", std::nullopt},  {"A menu", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(windows.ownerOfWindowTitled(c.title), c.owner) << c.title;
}

TEST_F(XcbDesktopWindowsTest, FollowsTheWindowManagersClientListWhenThereIsOne)
{
    client_->setCardinal(client_->root(), "_NET_CLIENT_LIST", "WINDOW", shown_);
    client_->sync();
    XcbDesktopWindows windows(server_.display());
    EXPECT_THAT(windows.visibleWindows(), ElementsAre(DesktopWindow{"任务 窗口", getpid()}));
    EXPECT_EQ(windows.ownerOfWindowTitled("Hidden one"), std::nullopt);
}

TEST_F(XcbDesktopWindowsTest, TakesTheWindowManagersStackingOrderTopmostFirst)
{
    client_->setCardinals(client_->root(), "_NET_CLIENT_LIST", "WINDOW", {shown_, legacy_});
    client_->setCardinals(client_->root(), "_NET_CLIENT_LIST_STACKING", "WINDOW",
                          {shown_, legacy_});
    client_->sync();
    XcbDesktopWindows windows(server_.display());
    EXPECT_THAT(windows.visibleWindows(),
                ElementsAre(DesktopWindow{"Café", 0}, DesktopWindow{"任务 窗口", getpid()}));
}

TEST(XcbDesktopWindows, WithoutADisplayThereAreNoWindows)
{
    XcbDesktopWindows windows("no-such-display");
    EXPECT_TRUE(windows.visibleWindows().empty());
    EXPECT_EQ(windows.ownerOfWindowTitled("anything"), std::nullopt);
}

} // namespace
} // namespace corvella::platform::posix
