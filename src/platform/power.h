#pragma once

namespace corvella::platform {

enum class PowerAction { PowerOff, Restart };

// Ends the session and turns the machine off or restarts it. Refused or unavailable: nothing
// happens and nothing is said.
class PowerControl {
public:
    virtual ~PowerControl() = default;
    virtual void request(PowerAction action, bool force) = 0;
};

} // namespace corvella::platform
