/*
 * Records each close request as a line holding the window id in decimal.
 */
#include "platform/recording_desktop_windows.h"

namespace corvella::platform {

void RecordingDesktopWindows::askToClose(WindowId window)
{
    writer_.append({"close", std::to_string(window)});
}

} // namespace corvella::platform
