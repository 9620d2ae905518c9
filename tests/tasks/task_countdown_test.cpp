/*
 * Tests how countdown splits a signed number of seconds left into hours, minutes and seconds, when
 * it fires, and how its text keeps minus signs.
 */
#include "tasks/task_countdown.h"

#include <gtest/gtest.h>

namespace corvella::tasks {
namespace {

TEST(Countdown, CountsKeepTheirSignAndOverdueExactMultiplesStepTowardZero)
{
    // 3725 splits as 1 h (3600) + 2 min (120) + 5 s. An overdue count shows one second less
    // overdue: -61 shows as -60, that is 0 h -1 min 0 s. So only 0 and -1 show all zeros and fire.
    const struct {
        std::int64_t secondsLeft;
        Countdown shown;
        bool fires;
    } cases[] = {
        {3725, {1, 2, 5}, false},      {1, {0, 0, 1}, false},      {0, {0, 0, 0}, true},
        {-1, {0, 0, 0}, true},         {-2, {0, 0, -1}, false},    {-59, {0, 0, -58}, false},
        {-60, {0, 0, -59}, false},     {-61, {0, -1, 0}, false},   {-65, {0, -1, -4}, false},
        {-3600, {0, -59, -59}, false}, {-3601, {-1, 0, 0}, false}, {86399, {23, 59, 59}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countdown(c.secondsLeft), c.shown) << c.secondsLeft;
        EXPECT_EQ(countdown(c.secondsLeft).fires(), c.fires) << c.secondsLeft;
    }
}

TEST(Countdown, TextCarriesMinusSigns)
{
    EXPECT_EQ(countdown(3725).text(), "1时2分5秒");
    EXPECT_EQ(countdown(-65).text(), "0时-1分-4秒");
}

} // namespace
} // namespace corvella::tasks
