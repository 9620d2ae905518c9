#include "platform/testing/fakes.h"
#include "tasks/program_closing.h"

#include <gtest/gtest.h>

namespace corvella::tasks {
namespace {

using platform::WindowId;
using namespace platform::testing;

// One desktop: a window whose owner the desktop vouches for, one whose owner it cannot know
// and whose title is also a running executable's name, and that executable's process.
TEST(ProgramClosing, AWindowOfTheTitleDecidesAndNoProcessIsEverGuessedForIt)
{
    const struct {
        const char* title;
        std::vector<int> terminated;
        std::vector<WindowId> closeRequests;
    } cases[] = {
        {"Editor", {41}, {}},
        {"xeyes", {}, {2}},        // a window has the title: no executable search
        {"XCLOCK", {77}, {}},      // no window has it: the executable, case ignored
        {"Re\xff port", {43}, {}}, // bytes that are no valid text still match
        {"nothing", {}, {}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        FakeDesktopWindows windows;
        windows.windows = {{"Editor", 41}, {"xeyes", 0}, {"Re\xff port", 43}};
        FakeProcessControl processes;
        processes.processes = {{52, "xeyes"}, {77, "xclock"}};

        closeProgramTitled(c.title, windows, processes);

        EXPECT_EQ(processes.terminated, c.terminated) << c.title;
        EXPECT_EQ(windows.closeRequests, c.closeRequests) << c.title;
    }
}

} // namespace
} // namespace corvella::tasks
