/*
 * Switches one named privilege on in this process's token. It opens the token for adjustment,
 * looks the name up to get its LUID and asks for that single entry to be enabled. Handle closes
 * the token on every return.
 */
#include "platform/win32/token_privilege.h"

#include "platform/win32/win32_handle.h"

#include <windows.h>

namespace corvella::platform::win32 {

bool enablePrivilege(const wchar_t* name)
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &opened))
        return false;
    const Handle token(opened);
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid))
        return false;
    // Succeeds even when the privilege is not held; only the last error tells.
    return AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr) &&
           GetLastError() == ERROR_SUCCESS;
}

} // namespace corvella::platform::win32
