/*
 * Closes one program chosen by its title: through the window that has that title when there is
 * one, otherwise through a process found by executable name.
 */
#include "tasks/program_closing.h"

#include "platform/desktop_windows.h"
#include "platform/process_control.h"

namespace corvella::tasks {

void closeProgramTitled(const std::string& title, platform::DesktopWindows& windows,
                        platform::ProcessControl& processes)
{
    if (title.empty())
        return;
    if (const auto window = windows.windowTitled(title)) {
        // A pid of 0 or less counts as no known owner, so the window only gets a close request.
        if (window->pid > 0)
            processes.terminate(window->pid);
        else
            windows.askToClose(window->id);
        return;
    }
    if (const auto pid = processes.pidOfExecutable(title))
        processes.terminate(*pid);
}

} // namespace corvella::tasks
