#pragma once

#include "platform/power.h"

namespace corvella::platform::win32 {

// Ends the session and powers off or restarts through ExitWindowsEx, after switching on the
// shutdown privilege the user holds.
class Win32PowerControl final : public PowerControl {
public:
    void request(PowerAction action, bool force) override;
};

} // namespace corvella::platform::win32
