#include "common/period_timer.h"

#include <QEventLoop>

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using corvella::common::PeriodTimer;
using testing::ElementsAre;

namespace {

// Records events in the order the event loop delivers them. Only the order is checked: every
// expectation rests on which deadline comes first, never on how long anything took.
class Timeline {
public:
    void note(const std::string& what)
    {
        events_.push_back(what);
        if (events_.size() == wanted_)
            loop_.quit();
    }

    void after(int milliseconds, const std::string& what, std::function<void()> action = {})
    {
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop_, [this, what, action] {
            note(what);
            if (action)
                action();
        });
    }

    void listen(PeriodTimer& timer)
    {
        QObject::connect(&timer, &PeriodTimer::tick, &loop_, [this] { note("tick"); });
    }

    std::vector<std::string> run(std::size_t events)
    {
        wanted_ = events;
        QTimer::singleShot(5000, &loop_, &QEventLoop::quit); // only a guard against a hang
        loop_.exec();
        return events_;
    }

private:
    QEventLoop loop_;
    std::vector<std::string> events_;
    std::size_t wanted_ = 0;
};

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

TEST(PeriodTimer, AStoppedTimerStaysQuietUntilGivenAPeriodAgain)
{
    Timeline timeline;
    PeriodTimer timer;
    timeline.listen(timer);
    timer.setPeriod(100);
    timer.setPeriod(0);
    timeline.after(250, "restart", [&] {
        timer.setPeriod(100);
        timeline.after(180, "after restart");
    });
    EXPECT_THAT(timeline.run(3), ElementsAre("restart", "tick", "after restart"));
}

TEST(PeriodTimer, SettingTheSamePeriodKeepsThePhase)
{
    Timeline timeline;
    PeriodTimer timer;
    timeline.listen(timer);
    timer.setPeriod(200);
    // Set again before the first tick: the tick stays due at 200, well before a restarted
    // timer's 200 after this point.
    timeline.after(120, "same period", [&] {
        timer.setPeriod(200);
        timeline.after(130, "a restarted timer would not have ticked yet");
    });
    EXPECT_THAT(timeline.run(3),
                ElementsAre("same period", "tick", "a restarted timer would not have ticked yet"));
    EXPECT_TRUE(timer.running());
}

TEST(PeriodTimer, ADifferentPeriodRestartsWithTheNewPeriod)
{
    Timeline timeline;
    PeriodTimer timer;
    timeline.listen(timer);
    timer.setPeriod(200);
    timeline.after(120, "new period", [&] {
        timer.setPeriod(150);
        timeline.after(100, "the old phase would have ticked by now");
        timeline.after(175, "the new period has ticked by now");
    });
    EXPECT_THAT(timeline.run(4), ElementsAre("new period", "the old phase would have ticked by now",
                                             "tick", "the new period has ticked by now"));
    EXPECT_EQ(timer.period(), 150);
}

} // namespace
