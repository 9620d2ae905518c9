#pragma once

#include "platform/launcher.h"

#include <string>
#include <vector>

namespace corvella::platform::posix {

// The arguments a Windows command line becomes here: "explorer X" asks the desktop's
// default opener for X. Empty when there is nothing to start.
std::vector<std::string> launchArguments(const std::string& commandLine);

// Starts detached processes directly (no shell), so nothing in a command line is
// interpreted twice; a failure to start is silent, as users of the launcher expect.
class PosixLauncher final : public Launcher {
public:
    void runProgram(const std::string& commandLine) override;
    void openThroughShell(const std::string& file) override;
};

} // namespace corvella::platform::posix
