#pragma once

#include "platform/power.h"
#include "platform/record_writer.h"

namespace corvella::platform {

// Records "power<TAB>off" or "power<TAB>restart", with a third field "force" when the request
// is forced (the toolbar and the scheduled tasks always force).
class RecordingPowerControl final : public PowerControl {
public:
    explicit RecordingPowerControl(RecordWriter& writer) : writer_(writer) {}
    void request(PowerAction action, bool force) override;

private:
    RecordWriter& writer_;
};

} // namespace corvella::platform
