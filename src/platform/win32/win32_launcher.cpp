#include "platform/win32/win32_launcher.h"

#include "platform/win32/wide_text.h"

// Windows' headers need <windows.h> before them.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace corvella::platform::win32 {

void Win32Launcher::runProgram(const std::string& commandLine)
{
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    std::wstring line = toWide(commandLine);
    if (line.empty())
        return;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        return;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}

void Win32Launcher::openThroughShell(const std::string& file)
{
    if (file.empty())
        return;
    const std::wstring target = toWide(file);
    ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace corvella::platform::win32
