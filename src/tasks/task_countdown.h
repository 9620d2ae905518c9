#pragma once

#include <cstdint>
#include <string>

namespace corvella::tasks {

// The time left to an armed task as the task window shows it.
struct Countdown {
    std::int64_t hours = 0;
    std::int64_t minutes = 0; // remainder of the minutes count; keeps the sign of the count
    std::int64_t seconds = 0;

    bool operator==(const Countdown&) const = default;
    // H时M分S秒, with a minus sign on negative parts.
    std::string text() const;
    // The task fires when all three are 0, which happens at 0 and at −1 seconds left.
    bool fires() const { return hours == 0 && minutes == 0 && seconds == 0; }
};

// Counts of the seconds left (target − now) in hours, minutes and seconds, each the
// difference divided by the unit plus 1/172800, truncated toward zero: an overdue exact
// multiple of the unit lands one step nearer to zero, so a tick one second late still fires.
Countdown countdown(std::int64_t secondsLeft);

} // namespace corvella::tasks
