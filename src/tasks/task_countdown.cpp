#include "tasks/task_countdown.h"

namespace corvella::tasks {

namespace {
// (difference ÷ unit + 1/172800), truncated toward zero, in exact integer arithmetic:
// the sum is (172800·difference + unit) ÷ (172800·unit).
std::int64_t count(std::int64_t difference, std::int64_t unit)
{
    constexpr std::int64_t nudge = 172800;
    return (nudge * difference + unit) / (nudge * unit);
}
} // namespace

Countdown countdown(std::int64_t secondsLeft)
{
    return {count(secondsLeft, 3600), count(secondsLeft, 60) % 60, count(secondsLeft, 1) % 60};
}

std::string Countdown::text() const
{
    return std::to_string(hours) + "时" + std::to_string(minutes) + "分" + std::to_string(seconds) +
           "秒";
}

} // namespace corvella::tasks
