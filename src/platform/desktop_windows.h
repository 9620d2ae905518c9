#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella::platform {

// A native top-level window's handle, as the desktop numbers it.
using WindowId = std::uint64_t;

struct DesktopWindow {
    // The title's bytes as the window holds them: UTF-8 where it says so, and bytes that are
    // no valid text kept as they are, so that the same window can be found again by them.
    std::string title;
    int pid = 0; // 0: the owning process is not known for certain
    bool operator==(const DesktopWindow&) const = default;
};

// A top-level window found by its title.
struct TitledWindow {
    WindowId id = 0;
    int pid = 0; // 0: the owning process is not known for certain
    bool operator==(const TitledWindow&) const = default;
};

// The top-level windows of the desktop session. An owner counts as known only when the
// desktop itself vouches for it, never on a window's own word about another machine's
// process. The desktop's own windows (its background, its panels) are never among them.
class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;
    // Shown windows that have a title, topmost first where the desktop tells the order.
    virtual std::vector<DesktopWindow> visibleWindows() = 0;
    // The first top-level window, shown or not, whose title equals the bytes exactly.
    virtual std::optional<TitledWindow> windowTitled(const std::string& title) = 0;
    // Asks the window to close the way the desktop's close button does; its program may ask
    // the user first or refuse. Nothing is ended by force.
    virtual void askToClose(WindowId window) = 0;
};

} // namespace corvella::platform
