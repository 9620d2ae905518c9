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

namespace {
// One argument as the C runtime splits it back: in double quotes, a quote escaped, and the
// backslashes before a quote (or before the closing one) doubled.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}
} // namespace

bool Win32Launcher::startProgram(const std::string& program,
                                 const std::vector<std::string>& arguments)
{
    const std::wstring application = toWide(program);
    if (application.empty())
        return false;
    std::wstring line = quoted(application);
    for (const std::string& argument : arguments)
        line += L" " + quoted(toWide(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started))
        return false;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}

void Win32Launcher::openThroughShell(const std::string& file)
{
    if (file.empty())
        return;
    const std::wstring target = toWide(file);
    ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace corvella::platform::win32
