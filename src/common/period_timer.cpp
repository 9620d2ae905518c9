#include "common/period_timer.h"

namespace corvella::common {

// The clock is a child, so a test can find it and mute it to drive the ticks alone.
PeriodTimer::PeriodTimer(QObject* parent) : QObject(parent), timer_(this)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PeriodTimer::tick);
}

void PeriodTimer::setPeriod(int milliseconds)
{
    if (milliseconds < 0)
        milliseconds = 0;
    if (milliseconds == period_)
        return;
    period_ = milliseconds;
    restart();
}

void PeriodTimer::setHeld(bool held)
{
    if (held == held_)
        return;
    held_ = held;
    restart();
}

void PeriodTimer::restart()
{
    timer_.stop();
    if (period_ > 0 && !held_)
        timer_.start(period_);
}

} // namespace corvella::common
