#pragma once

#include "platform/launcher.h"
#include "platform/record_writer.h"

namespace corvella::platform {

// Records each start request as issued, before any mapping to this desktop.
class RecordingLauncher final : public Launcher {
public:
    explicit RecordingLauncher(RecordWriter& writer) : writer_(writer) {}
    void runProgram(const std::string& commandLine) override;
    void openThroughShell(const std::string& file) override;
    bool startProgram(const std::string& program,
                      const std::vector<std::string>& arguments) override;

private:
    RecordWriter& writer_;
};

} // namespace corvella::platform
