#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvella::platform {

struct DesktopWindow {
    std::string title;
    int pid = 0; // 0: the owning process is not known
    bool operator==(const DesktopWindow&) const = default;
};

// The top-level windows of the desktop session, read only.
class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;
    // Shown windows that have a title, topmost first where the desktop tells the order.
    virtual std::vector<DesktopWindow> visibleWindows() = 0;
    // The owning process of the first top-level window, shown or not, whose title equals
    // the text exactly; nothing when there is no such window or its owner is not known.
    virtual std::optional<int> ownerOfWindowTitled(const std::string& title) = 0;
};

} // namespace corvella::platform
