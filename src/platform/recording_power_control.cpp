/*
 * Records power requests as one line naming off or restart.
 */
#include "platform/recording_power_control.h"

namespace corvella::platform {

void RecordingPowerControl::request(PowerAction action, bool force)
{
    // Any action other than Restart is written as off.
    const char* what = action == PowerAction::Restart ? "restart" : "off";
    if (force)
        writer_.append({"power", what, "force"});
    else
        writer_.append({"power", what});
}

} // namespace corvella::platform
