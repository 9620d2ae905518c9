#pragma once

#include "platform/clock_setter.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvella::platform::posix {

// The instant a local date and time names in the process's time zone (TZ, else the system's),
// in microseconds since 1970 UTC. Nothing for a time that does not exist there: an impossible
// date, or an hour skipped when summer time begins.
std::optional<std::int64_t> utcMicrosecondsFromLocal(const common::LocalDateTime& time);

// Whether a timedated error reply means that timedated is not there to ask (no service, no
// such method, activation failed) rather than that it refused.
bool timedatedUnavailable(const std::string& errorName);

// Sets the clock through timedated, which may ask the user for a password; without timedated,
// through the kernel, which only a privileged process may do. A refusal is final: the kernel
// is not tried behind the back of a timedated that said no (for instance because network time
// synchronisation is on).
class TimedatedClockSetter final : public ClockSetter {
public:
    bool setLocalTime(const common::LocalDateTime& time) override;
};

} // namespace corvella::platform::posix
