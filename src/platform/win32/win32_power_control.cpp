#include "platform/win32/win32_power_control.h"

#include "platform/win32/token_privilege.h"

#include <windows.h>

namespace corvella::platform::win32 {

void Win32PowerControl::request(PowerAction action, bool force)
{
    // Without the privilege ExitWindowsEx refuses; it is asked anyway, and a refusal is silent.
    enablePrivilege(L"SeShutdownPrivilege"); // SE_SHUTDOWN_NAME
    UINT flags = action == PowerAction::PowerOff ? EWX_POWEROFF : EWX_REBOOT;
    if (force)
        flags |= EWX_FORCE;
    ExitWindowsEx(flags, 0);
}

} // namespace corvella::platform::win32
