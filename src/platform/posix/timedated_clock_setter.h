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

// What a refusal by timedated (its D-Bus error name and text) means to the user.
ClockAnswer timedatedRefusal(const std::string& errorName, const std::string& errorText);

// Sets the clock through timedated, which may have the desktop ask the user for a password:
// the request goes out without waiting, and the answer comes from the event loop, so the
// windows stay alive while the user types. Without timedated the kernel is asked, which only a
// privileged process may do. A refusal is final: the kernel is not tried behind the back of a
// timedated that said no (for instance because network time synchronisation is on).
class TimedatedClockSetter final : public ClockSetter {
public:
    enum class KernelFallback { Allowed, Never };

    // The system bus, unless the address of another bus is given.
    explicit TimedatedClockSetter(std::string busAddress = {},
                                  KernelFallback kernel = KernelFallback::Allowed)
        : busAddress_(std::move(busAddress)), kernel_(kernel)
    {
    }
    void setLocalTime(const common::LocalDateTime& time, Done done) override;

private:
    std::string busAddress_;
    KernelFallback kernel_;
};

} // namespace corvella::platform::posix
