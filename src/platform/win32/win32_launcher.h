#pragma once

#include "platform/launcher.h"

namespace corvella::platform::win32 {

// Starts programs the way the system itself does: a command line goes to CreateProcessW as
// written (the system finds an unquoted program path with blanks), a file or address to the
// shell's default handler. A failure to start is silent, as users of the launcher expect.
class Win32Launcher final : public Launcher {
public:
    void runProgram(const std::string& commandLine) override;
    void openThroughShell(const std::string& file) override;
    bool startProgram(const std::string& program,
                      const std::vector<std::string>& arguments) override;
};

} // namespace corvella::platform::win32
