/*
 * Records the requested time as a clock line, then answers done at once with a default answer.
 */
#include "platform/recording_clock_setter.h"

namespace corvella::platform {

void RecordingClockSetter::setLocalTime(const common::LocalDateTime& time, Done done)
{
    writer_.append({"clock", time.iso()});
    done({});
}

} // namespace corvella::platform
