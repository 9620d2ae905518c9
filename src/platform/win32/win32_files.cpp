/*
 * Provides the Win32 file primitives: a new file written at explicit offsets, a file replaced
 * whole through a flushed sibling and a rename, best-effort volume flushes and a folder check.
 * createNewFile hands its handle to Win32PositionedFile, which closes it on destruction.
 * writeFileDurably and syncFileSystems open and close their own handles. Paths arrive as UTF-8 and
 * reach the wide calls through toWide.
 */
#include "platform/file_sync.h"
#include "platform/positioned_file.h"
#include "platform/win32/wide_text.h"

#include <set>
#include <windows.h>

namespace corvella::platform {

namespace {

// Owns the handle from createNewFile and closes it when destroyed. Copying is deleted so the
// handle is closed exactly once.
class Win32PositionedFile final : public PositionedFile {
public:
    explicit Win32PositionedFile(HANDLE file) : file_(file) {}
    ~Win32PositionedFile() override { CloseHandle(file_); }
    Win32PositionedFile(const Win32PositionedFile&) = delete;
    Win32PositionedFile& operator=(const Win32PositionedFile&) = delete;

    bool writeAt(std::int64_t offset, const char* bytes, std::size_t size) override
    {
        while (size > 0) {
            OVERLAPPED at{};
            // The 64-bit offset is split into its low and high 32 bits. A synchronous handle still
            // writes at this position, so no shared file pointer is involved.
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            // Each call writes at most 1 GiB so the count fits a DWORD; a 3 GiB buffer takes three
            // calls, or more after short writes.
            const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
            DWORD written = 0;
            // A write that moves zero bytes ends the loop as a failure instead of repeating
            // forever.
            if (!WriteFile(file_, bytes, chunk, &written, &at) || written == 0)
                return false;
            bytes += written;
            size -= written;
            offset += written;
        }
        return true;
    }

    bool truncate(std::int64_t length) override
    {
        LARGE_INTEGER at{};
        at.QuadPart = length;
        // Moves the file pointer to length and sets the end of the file there, cutting or
        // extending it. writeAt uses explicit offsets, so the pointer left here has no effect on
        // it.
        return SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) && SetEndOfFile(file_);
    }

    std::int64_t length() const override
    {
        LARGE_INTEGER size{};
        // A failed size query reads as 0.
        return GetFileSizeEx(file_, &size) ? size.QuadPart : 0;
    }

private:
    HANDLE file_;
};

} // namespace

// Opens for reading and writing and lets others only read. The result's flag separates a path that
// was already taken from every other failure.
NewFile createNewFile(const std::string& path)
{
    // CREATE_NEW refuses anything already at the path, a dangling link included.
    const HANDLE file = CreateFileW(win32::toWide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return {nullptr, error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS};
    }
    return {std::make_unique<Win32PositionedFile>(file), false};
}

// Windows flushes a whole volume only for administrators; otherwise this reports the failure
// and the files stay as the system's cache holds them.
bool syncFileSystems(const std::vector<std::string>& paths)
{
    // Remembers volumes already flushed, so several paths on one volume flush it only once.
    std::set<std::wstring> synced;
    bool allSynced = true;
    for (const std::string& path : paths) {
        wchar_t volume[MAX_PATH];
        if (!GetVolumePathNameW(win32::toWide(path).c_str(), volume, MAX_PATH)) {
            allSynced = false;
            continue;
        }
        // A volume path such as "C:\" becomes "\\.\C:", which opens the volume itself; with the
        // trailing backslash it would name the volume's root folder.
        std::wstring device = L"\\\\.\\" + std::wstring(volume);
        if (!device.empty() && device.back() == L'\\')
            device.pop_back();
        if (!synced.insert(device).second)
            continue;
        const HANDLE handle =
            CreateFileW(device.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            allSynced = false;
            continue;
        }
        // FlushFileBuffers runs for every volume even after an earlier failure, and any failure
        // still makes the result false.
        allSynced = FlushFileBuffers(handle) && allSynced;
        CloseHandle(handle);
    }
    return allSynced;
}

bool writeFileDurably(const std::string& path, std::string_view content)
{
    const std::wstring target = win32::toWide(path);
    // The content goes first to the target path plus ".new", so the target is replaced only after
    // the new content is complete and flushed. CREATE_ALWAYS overwrites any earlier leftover with
    // that name.
    const std::wstring fresh = target + L".new";
    const HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = true;
    for (std::string_view rest = content; written && !rest.empty();) {
        const DWORD chunk = rest.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest.size());
        DWORD count = 0;
        // A short write advances by count, and a zero count ends the loop as a failure.
        written = WriteFile(file, rest.data(), chunk, &count, nullptr) && count > 0;
        rest.remove_prefix(count);
    }
    // The data is flushed before the rename, so the name never points at content that is still
    // only cached.
    written = written && FlushFileBuffers(file);
    CloseHandle(file);
    // Write-through: the rename itself is on the disk when this returns.
    if (!written || !MoveFileExW(fresh.c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // On any failure the sibling is removed and the target keeps its old content.
        DeleteFileW(fresh.c_str());
        return false;
    }
    return true;
}

// NTFS journals a folder's entries itself, and Windows flushes a folder for nobody: what
// remains to check is that the folder is there.
bool syncFolder(const std::string& folder)
{
    const DWORD attributes = GetFileAttributesW(win32::toWide(folder).c_str());
    // A missing path and a path that is a plain file both return false.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace corvella::platform
