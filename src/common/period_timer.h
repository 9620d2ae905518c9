#pragma once

#include <QObject>
#include <QTimer>

namespace corvella::common {

// A timer driven by its period: 0 stops it, and setting the period it already has does not
// restart it, so a handler may set its own period on every tick without resetting the phase.
class PeriodTimer final : public QObject {
    Q_OBJECT
public:
    explicit PeriodTimer(QObject* parent = nullptr);

    void setPeriod(int milliseconds);
    int period() const { return period_; }
    // A held timer keeps its period but does not tick; released, it starts a whole period anew.
    // For work nobody would see, such as moving a picture in a minimised window.
    void setHeld(bool held);
    bool held() const { return held_; }
    bool running() const { return timer_.isActive(); }
    // Milliseconds to the next tick; −1 when stopped.
    int remainingTime() const { return timer_.remainingTime(); }

signals:
    void tick();

private:
    QTimer timer_;
    void restart();

    int period_ = 0;
    bool held_ = false;
};

} // namespace corvella::common
