/*
 * Lists running processes from a Toolhelp snapshot, finds processes and ends them, and lists,
 * finds and closes top-level desktop windows. forEachProcess and forEachTopLevelWindow wrap the
 * two enumerations in callbacks that the public methods supply. Executable names are matched after
 * case folding with CharLowerBuffW. terminate posts WM_CLOSE to the process's windows, then a
 * detached thread waits 3 seconds before forcing the end.
 */
#include "platform/win32/win32_processes.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_handle.h"

#include <functional>
#include <thread>

// Windows' headers need <windows.h> before them.
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

namespace corvella::platform::win32 {

namespace {

void forEachProcess(const std::function<void(const PROCESSENTRY32W&)>& visit)
{
    // Handle treats the INVALID_HANDLE_VALUE that a failed snapshot returns as none, so the check
    // below catches it.
    const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return;
    PROCESSENTRY32W entry{};
    // dwSize must be set before Process32FirstW, which otherwise fails.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry))
        visit(entry);
}

// Takes its argument by value and folds the copy in place; an empty text is returned untouched.
std::wstring folded(std::wstring text)
{
    if (!text.empty())
        CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::string windowTitle(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    // One extra place for the terminator. The resize keeps only the count actually copied, which
    // can be smaller if the title changed in between.
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), length + 1)));
    return fromWide(title);
}

int ownerOf(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return static_cast<int>(pid);
}

void forEachTopLevelWindow(const std::function<bool(HWND)>& visit)
{
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            // The std::function travels through LPARAM by address and lives in the caller's frame
            // for the whole synchronous EnumWindows call. A false result stops the enumeration.
            return (*reinterpret_cast<const std::function<bool(HWND)>*>(context))(window);
        },
        reinterpret_cast<LPARAM>(&visit));
}

} // namespace

std::vector<std::string> SnapshotProcessTable::executableNames()
{
    std::vector<std::string> names;
    forEachProcess(
        [&](const PROCESSENTRY32W& entry) { names.push_back(fromWide(entry.szExeFile)); });
    return names;
}

std::vector<std::string> SnapshotProcessTable::executablePaths()
{
    std::vector<std::string> paths;
    forEachProcess([&](const PROCESSENTRY32W& entry) {
        // Limited query rights are enough for the image path. Processes that refuse even these are
        // left out, so this list can be shorter than executableNames.
        const Handle process(
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        if (!process)
            return;
        // 32768 wide characters covers the longest extended-length path.
        wchar_t path[32768];
        DWORD size = static_cast<DWORD>(std::size(path));
        // size goes in as the buffer length and comes back as the characters written, without the
        // terminator.
        if (QueryFullProcessImageNameW(process.get(), 0, path, &size))
            paths.push_back(fromWide(std::wstring_view(path, size)));
    });
    return paths;
}

std::optional<int> Win32ProcessControl::pidOfExecutable(const std::string& nameIgnoringCase)
{
    const std::wstring wanted = folded(toWide(nameIgnoringCase));
    std::optional<int> found;
    forEachProcess([&](const PROCESSENTRY32W& entry) {
        // Only the first match is kept; the scan still runs to the end but ignores later processes
        // with the same name.
        if (!found && folded(entry.szExeFile) == wanted)
            found = static_cast<int>(entry.th32ProcessID);
    });
    return found;
}

// The idle process and the system are 0 and 4 on every Windows.
static bool isSystemOrSelf(int pid)
{
    // pid <= 4 also rejects zero and negative ids.
    return pid <= 4 || static_cast<DWORD>(pid) == GetCurrentProcessId();
}

bool Win32ProcessControl::wouldTerminate(int pid)
{
    if (isSystemOrSelf(pid))
        return false;
    const Handle process(
        OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
    // A zero-timeout wait that times out means the process is still running, so only an open,
    // living process counts.
    return process && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

void Win32ProcessControl::terminate(int pid)
{
    if (isSystemOrSelf(pid))
        return;
    // A raw HANDLE, because ownership passes to the grace thread, which closes it.
    const HANDLE process =
        OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return;
    // Returns true for every window, so all windows owned by the process are asked to close.
    forEachTopLevelWindow([pid](HWND window) {
        if (ownerOf(window) == pid)
            PostMessageW(window, WM_CLOSE, 0, 0);
        return true;
    });
    // The grace runs on a thread of its own, which owns the handle, so that this returns at once.
    std::thread([process] {
        constexpr DWORD graceMilliseconds = 3000;
        // If the process exits within the grace, the wait returns early and no force is used;
        // otherwise it ends with exit code 1.
        if (WaitForSingleObject(process, graceMilliseconds) == WAIT_TIMEOUT)
            TerminateProcess(process, 1);
        CloseHandle(process);
    }).detach();
}

std::vector<DesktopWindow> Win32DesktopWindows::visibleWindows()
{
    std::vector<DesktopWindow> windows;
    forEachTopLevelWindow([&](HWND window) {
        // The desktop's background is a window titled "Program Manager": never a program's.
        if (IsWindowVisible(window) && window != GetShellWindow()) {
            // Hidden windows, untitled windows and the shell's window are skipped.
            if (auto title = windowTitle(window); !title.empty() && title != "Program Manager")
                windows.push_back({std::move(title), ownerOf(window)});
        }
        return true;
    });
    return windows;
}

std::optional<TitledWindow> Win32DesktopWindows::windowTitled(const std::string& title)
{
    std::optional<TitledWindow> found;
    forEachTopLevelWindow([&](HWND window) {
        if (windowTitle(window) != title)
            return true;
        // Stops at the first window with exactly this title, which is the topmost such window.
        found = TitledWindow{reinterpret_cast<WindowId>(window), ownerOf(window)};
        return false;
    });
    return found;
}

void Win32DesktopWindows::askToClose(WindowId window)
{
    // PostMessageW only queues the request and does not wait for the window to close.
    PostMessageW(reinterpret_cast<HWND>(window), WM_CLOSE, 0, 0);
}

} // namespace corvella::platform::win32
