#include "common/period_timer.h"

#include <QSignalSpy>

#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

using corvella::common::PeriodTimer;

namespace {

TEST(PeriodTimer, ZeroOrLessStops)
{
    for (const int stop : {0, -5}) {
        PeriodTimer timer;
        timer.setPeriod(100);
        ASSERT_TRUE(timer.running());
        timer.setPeriod(stop);
        EXPECT_FALSE(timer.running()) << stop;
        EXPECT_EQ(timer.period(), 0) << stop;
    }
}

// The phase is read from the time left to the next tick, so no expectation depends on how
// quickly the machine delivers events.
TEST(PeriodTimer, SettingTheSamePeriodKeepsThePhase)
{
    PeriodTimer timer;
    timer.setPeriod(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    timer.setPeriod(1000);
    EXPECT_LE(timer.remainingTime(), 900);
}

TEST(PeriodTimer, ADifferentPeriodRestartsWithTheNewPeriod)
{
    PeriodTimer timer;
    timer.setPeriod(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    timer.setPeriod(2000);
    EXPECT_GT(timer.remainingTime(), 1000);
    EXPECT_EQ(timer.period(), 2000);
}

TEST(PeriodTimer, AStoppedTimerTicksAgainOnceGivenAPeriod)
{
    PeriodTimer timer;
    QSignalSpy ticks(&timer, &PeriodTimer::tick);
    timer.setPeriod(10);
    timer.setPeriod(0);
    EXPECT_EQ(timer.remainingTime(), -1);
    timer.setPeriod(10);
    EXPECT_TRUE(ticks.wait(5000));
}

TEST(PeriodTimer, AHeldTimerKeepsItsPeriodAndTicksOnceReleased)
{
    PeriodTimer timer;
    QSignalSpy ticks(&timer, &PeriodTimer::tick);
    timer.setPeriod(10);
    timer.setHeld(true);
    EXPECT_FALSE(timer.running());
    EXPECT_FALSE(ticks.wait(100));
    // A period set while held waits for the release as well.
    timer.setPeriod(20);
    EXPECT_FALSE(timer.running());
    EXPECT_EQ(timer.period(), 20);
    timer.setHeld(false);
    EXPECT_TRUE(timer.running());
    EXPECT_TRUE(ticks.wait(5000));
    // Released, a stopped timer stays stopped.
    timer.setPeriod(0);
    timer.setHeld(true);
    timer.setHeld(false);
    EXPECT_FALSE(timer.running());
}

} // namespace
