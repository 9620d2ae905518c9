#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvella::platform::posix {

// The Windows control panels and tools the product starts by name, and what stands in for
// them here: the settings tools of whichever desktop is installed.
enum class DesktopTool { DisplaySettings, MouseSettings, VolumeControl };

// What the tool choice needs to know about this machine; tests describe a machine of their own.
struct Desktop {
    // XDG_CURRENT_DESKTOP split at its colons, e.g. {"ubuntu", "GNOME"}.
    std::vector<std::string> names;
    // Whether a program of that name can be started from PATH.
    std::function<bool(const std::string& program)> hasProgram;

    static Desktop current();
};

// The tool a Windows command line asks for: the display panel ("desk.cpl", any page) or the
// mouse panel ("main.cpl", page @0) through rundll32's Control_RunDLL. Nothing for any other
// line.
std::optional<DesktopTool> controlPanelTool(const std::vector<std::string>& arguments);

// The tool a file opened through the shell names: "Sndvol32" is the volume control.
std::optional<DesktopTool> shellTool(const std::string& file);

// The command that opens the tool on this desktop: the running desktop's own tools come first,
// then every known one in a fixed order; the first installed wins. Empty when none is.
std::vector<std::string> desktopToolArguments(DesktopTool tool, const Desktop& desktop);

} // namespace corvella::platform::posix
