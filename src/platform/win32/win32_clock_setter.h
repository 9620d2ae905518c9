#pragma once

#include "platform/clock_setter.h"

#include <cstdint>

namespace corvella::platform::win32 {

// What a failed SetLocalTime means to the user, from its last error.
ClockAnswer clockRefusal(std::uint32_t error);

// Sets the clock through SetLocalTime after switching on the system-time privilege. The answer
// comes before setLocalTime returns.
class Win32ClockSetter final : public ClockSetter {
public:
    void setLocalTime(const common::LocalDateTime& time, Done done) override;
};

} // namespace corvella::platform::win32
