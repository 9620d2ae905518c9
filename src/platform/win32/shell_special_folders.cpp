/*
 * Finds the special folders that may be cleaned, each returned as a list of zero or one existing
 * directory. locate picks the source for each SpecialFolder value: the shell's per-user folder for
 * a CSIDL, the temporary path or the Windows directory. Each source passes its path to found,
 * which trims trailing separators and keeps the path only if it names a directory. A failed call,
 * a missing folder or an unlisted value gives an empty list.
 */
#include "platform/win32/shell_special_folders.h"

#include "platform/win32/wide_text.h"

// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

namespace corvella::platform::win32 {

namespace {
std::vector<CleanableFolder> found(std::wstring path)
{
    // Trailing separators are dropped but never below three characters, so a drive root keeps its
    // backslash: "C:\Temp\\" becomes "C:\Temp", while "C:\" stays as it is.
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    // An empty path counts as missing and is never passed to GetFileAttributesW.
    const DWORD attributes =
        path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return {CleanableFolder{fromWide(path), false}};
}

// An existing folder only: the shell is not asked to make one the user never had.
std::vector<CleanableFolder> shellFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    // No CSIDL_FLAG_CREATE is passed, and anything but S_OK, including S_FALSE, counts as no
    // folder.
    if (SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        return {};
    return found(path);
}

std::vector<CleanableFolder> temporaryFolder()
{
    wchar_t path[MAX_PATH + 1] = {};
    // On success GetTempPathW returns the length without the terminator. When the buffer is too
    // small it returns the size it needs, so a result above MAX_PATH means it did not fit, and 0
    // means failure.
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    if (length == 0 || length > MAX_PATH)
        return {};
    return found(std::wstring(path, length));
}

std::vector<CleanableFolder> windowsFolder()
{
    wchar_t path[MAX_PATH] = {};
    // On success this returns the length without the terminator. When the buffer is too small it
    // returns the size it needs, terminator included, which is at least MAX_PATH.
    const UINT length = GetWindowsDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return found(std::wstring(path, length));
}
} // namespace

std::vector<CleanableFolder> ShellSpecialFolders::locate(SpecialFolder folder)
{
    switch (folder) {
    case SpecialFolder::Cookies: return shellFolder(CSIDL_COOKIES);
    case SpecialFolder::InternetCache: return shellFolder(CSIDL_INTERNET_CACHE);
    case SpecialFolder::NetworkNeighbourhood: return shellFolder(CSIDL_NETHOOD);
    case SpecialFolder::History: return shellFolder(CSIDL_HISTORY);
    case SpecialFolder::Temporary: return temporaryFolder();
    case SpecialFolder::Windows: return windowsFolder();
    }
    // Each enumerator returns inside the switch, so this is reached only for a value outside the
    // enumeration.
    return {};
}

} // namespace corvella::platform::win32
