#include "platform/folder_lock.h"
#include "platform/win32/wide_text.h"

#include <cstdint>
#include <string>
#include <windows.h>

namespace corvella::platform {

namespace {

// A named mutex of this session stands for the folder: the system lets it go when its holder
// ends, however it ends, and it leaves no file behind.
class MutexLock final : public FolderLock {
public:
    explicit MutexLock(HANDLE mutex) : mutex_(mutex) {}
    ~MutexLock() override
    {
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    HANDLE mutex_;
};

// The folder's full path, letter case folded, hashed: one name for every spelling of it.
std::wstring mutexName(const std::string& folder)
{
    std::wstring path(32768, L'\0');
    const DWORD length = GetFullPathNameW(win32::toWide(folder).c_str(),
                                          static_cast<DWORD>(path.size()), path.data(), nullptr);
    path.resize(length < path.size() ? length : 0);
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    if (!path.empty())
        CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const wchar_t c : path)
        hash = (hash ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
    return L"Local\\corvella-folder-" + std::to_wstring(hash);
}

} // namespace

std::unique_ptr<FolderLock> tryLockFolder(const std::string& folder)
{
    const DWORD attributes = GetFileAttributesW(win32::toWide(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName(folder).c_str());
    if (!mutex)
        return nullptr;
    const DWORD waited = WaitForSingleObject(mutex, 0);
    // An abandoned mutex is one whose holder ended without letting go: it is ours now.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return nullptr;
    }
    return std::make_unique<MutexLock>(mutex);
}

} // namespace corvella::platform
