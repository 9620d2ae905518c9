#pragma once

#include "platform/clock_setter.h"
#include "platform/record_writer.h"

namespace corvella::platform {

// Records "clock<TAB>YYYY-MM-DD HH:MM:SS" and reports the clock as set, as a permitted
// setter would.
class RecordingClockSetter final : public ClockSetter {
public:
    explicit RecordingClockSetter(RecordWriter& writer) : writer_(writer) {}
    void setLocalTime(const common::LocalDateTime& time, Done done) override;

private:
    RecordWriter& writer_;
};

} // namespace corvella::platform
