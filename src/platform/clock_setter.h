#pragma once

#include "common/date_time_text.h"

#include <functional>
#include <string>

namespace corvella::platform {

// Why the system would not set the clock.
enum class ClockRefusal {
    None,          // it was set
    AutomaticSync, // the system keeps the clock in step by itself (network time is on)
    NotPermitted,  // this user may not set it, or did not give the password
    NoAnswer,      // the system did not answer in time
    Impossible,    // the time does not exist here (a date skipped when summer time begins)
    Other,         // see the system's own text, when it gave one
};

struct ClockAnswer {
    ClockRefusal refusal = ClockRefusal::None;
    std::string systemText; // the system's own words about a refusal; may be empty
    bool set() const { return refusal == ClockRefusal::None; }
};

// Sets the system clock to a local date and time. Setting it may need the user's password,
// asked by the desktop: the answer comes through `done`, once, on the calling thread, either
// before setLocalTime returns or later from its event loop, which keeps running meanwhile.
// When the clock was not set it is as it was.
class ClockSetter {
public:
    using Done = std::function<void(const ClockAnswer&)>;
    virtual ~ClockSetter() = default;
    virtual void setLocalTime(const common::LocalDateTime& time, Done done) = 0;
};

} // namespace corvella::platform
