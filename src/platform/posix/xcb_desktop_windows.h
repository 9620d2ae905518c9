#pragma once

#include "platform/desktop_windows.h"

#include <string>

namespace corvella::platform::posix {

// Reads the windows of an X11 display, the session's ($DISPLAY) unless another is named.
// The window manager's client list is used when there is one, else the root's children.
// A window's owner is the process the server records for its client (X-Resource) where the
// server keeps that record; else the window's _NET_WM_PID when its WM_CLIENT_MACHINE is this
// host. Without an X11 display (none, or Wayland alone) there are no windows.
class XcbDesktopWindows final : public DesktopWindows {
public:
    explicit XcbDesktopWindows(std::string display = {}) : display_(std::move(display)) {}
    std::vector<DesktopWindow> visibleWindows() override;
    std::optional<TitledWindow> windowTitled(const std::string& title) override;
    void askToClose(WindowId window) override;

private:
    std::string display_;
};

} // namespace corvella::platform::posix
