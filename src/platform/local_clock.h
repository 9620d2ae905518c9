#pragma once

#include "common/date_time_text.h"

#include <memory>

namespace corvella::platform {

// The local date and time as the system clock gives it. The time zone is read once and again
// only after the system's zone setting has changed, so a clock shown every second does not
// look at the zone file every second.
class LocalClock {
public:
    LocalClock();
    ~LocalClock();
    LocalClock(const LocalClock&) = delete;
    LocalClock& operator=(const LocalClock&) = delete;

    common::LocalDateTime now();
    // Reads the zone again at the next now(); the clock calls it itself when the setting changes.
    void zoneMayHaveChanged();

private:
    class ZoneWatch;
    std::unique_ptr<ZoneWatch> watch_;
    bool zoneRead_ = false;
};

} // namespace corvella::platform
