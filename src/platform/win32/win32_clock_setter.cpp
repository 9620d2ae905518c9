/*
 * Sets the local clock through SetLocalTime and turns a failure's last error into a ClockAnswer
 * that holds a kind and the system's message text. setLocalTime asks for the system-time privilege
 * first and ignores the result, because SetLocalTime's own error then shows whether the privilege
 * was missing.
 */
#include "platform/win32/win32_clock_setter.h"

#include "platform/win32/token_privilege.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace corvella::platform::win32 {

namespace {
std::string systemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // FormatMessageW allocates the text itself. If it fails, text stays null and length is 0, so
    // the message is empty and LocalFree receives null.
    std::wstring message(text ? text : L"", length);
    LocalFree(text);
    // System messages end in a line break, which is stripped so the text fits on one line.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.pop_back();
    return fromWide(message);
}
} // namespace

ClockAnswer clockRefusal(std::uint32_t error)
{
    switch (error) {
    // ERROR_SUCCESS gives the same empty answer as a success.
    case ERROR_SUCCESS: return {};
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_ACCESS_DENIED: return {ClockRefusal::NotPermitted, systemMessage(error)};
    case ERROR_INVALID_PARAMETER: return {ClockRefusal::Impossible, systemMessage(error)};
    default: return {ClockRefusal::Other, systemMessage(error)};
    }
}

void Win32ClockSetter::setLocalTime(const common::LocalDateTime& time, Done done)
{
    enablePrivilege(L"SeSystemtimePrivilege"); // SE_SYSTEMTIME_NAME
    // Zero-initialised, so milliseconds and day of week stay 0.
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(time.year);
    local.wMonth = static_cast<WORD>(time.month);
    local.wDay = static_cast<WORD>(time.day);
    local.wHour = static_cast<WORD>(time.hour);
    local.wMinute = static_cast<WORD>(time.minute);
    local.wSecond = static_cast<WORD>(time.second);
    // GetLastError is read directly after the failing SetLocalTime, before any other call can
    // overwrite it.
    done(SetLocalTime(&local) ? ClockAnswer{} : clockRefusal(GetLastError()));
}

} // namespace corvella::platform::win32
