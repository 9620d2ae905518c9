#pragma once

#include "platform/power.h"

namespace corvella::platform::posix {

// Asks logind to power off or restart, never interactively: where logind wants a password
// (other users logged in, a blocking inhibitor) the request is refused and nothing happens.
// Windows' force flag closes programs without asking them; logind never asks programs, so
// the flag changes nothing here.
class LogindPowerControl final : public PowerControl {
public:
    void request(PowerAction action, bool force) override;
};

} // namespace corvella::platform::posix
