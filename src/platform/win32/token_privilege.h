#pragma once

namespace corvella::platform::win32 {

// Turns on one of the privileges the user holds but processes start with switched off
// (SE_SHUTDOWN_NAME, SE_SYSTEMTIME_NAME). False when the user does not hold it.
bool enablePrivilege(const wchar_t* name);

} // namespace corvella::platform::win32
