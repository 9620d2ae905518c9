#pragma once

#include "common/date_time_text.h"

namespace corvella::platform {

// Sets the system clock to a local date and time. False when refused or impossible; the clock
// is then as it was.
class ClockSetter {
public:
    virtual ~ClockSetter() = default;
    virtual bool setLocalTime(const common::LocalDateTime& time) = 0;
};

} // namespace corvella::platform
