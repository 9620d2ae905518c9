#pragma once

#include <string>

namespace corvella::platform {
class DesktopWindows;
class ProcessControl;
} // namespace corvella::platform

namespace corvella::tasks {

// Ends what one ticked title of the running-window list names. A window with that title
// decides: its owner is ended when the desktop vouches for the owner, else the window is
// asked to close; a process is never guessed for it. Only when no window has the title is it
// taken as an executable file name (letter case ignored) and that process ended. Nothing
// happens for an empty title.
void closeProgramTitled(const std::string& title, platform::DesktopWindows& windows,
                        platform::ProcessControl& processes);

} // namespace corvella::tasks
