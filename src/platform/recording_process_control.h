#pragma once

#include "platform/process_control.h"
#include "platform/record_writer.h"

namespace corvella::platform {

// Looks processes up for real, since that changes nothing, and records terminations.
class RecordingProcessControl final : public ProcessControl {
public:
    RecordingProcessControl(RecordWriter& writer, ProcessControl& finder)
        : writer_(writer), finder_(finder)
    {
    }
    std::optional<int> pidOfExecutable(const std::string& nameIgnoringCase) override;
    // Records only what the real control would carry out.
    void terminate(int pid) override;
    bool wouldTerminate(int pid) override;

private:
    RecordWriter& writer_;
    ProcessControl& finder_;
};

} // namespace corvella::platform
