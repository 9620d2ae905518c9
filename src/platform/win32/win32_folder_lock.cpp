#include "platform/folder_lock.h"
#include "platform/win32/wide_text.h"

#include <cstdint>
#include <string>
#include <windows.h>

namespace corvella::platform {

namespace {

// A named semaphore of one of this session stands for the folder. Unlike a mutex it refuses a
// second holder in the same process too, as a lock on the folder elsewhere does. Only holders
// keep a handle to it (a refused try closes its handle at once), so when the holder ends,
// however it ends, the semaphore goes with its last handle; it leaves no file behind.
class SemaphoreLock final : public FolderLock {
public:
    explicit SemaphoreLock(HANDLE semaphore) : semaphore_(semaphore) {}
    ~SemaphoreLock() override
    {
        ReleaseSemaphore(semaphore_, 1, nullptr);
        CloseHandle(semaphore_);
    }
    SemaphoreLock(const SemaphoreLock&) = delete;
    SemaphoreLock& operator=(const SemaphoreLock&) = delete;

private:
    HANDLE semaphore_;
};

// The folder's full path, letter case folded, hashed: one name for every spelling of it.
std::wstring lockName(const std::string& folder)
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
    const HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 1, lockName(folder).c_str());
    if (!semaphore)
        return nullptr;
    if (WaitForSingleObject(semaphore, 0) != WAIT_OBJECT_0) {
        CloseHandle(semaphore);
        return nullptr;
    }
    return std::make_unique<SemaphoreLock>(semaphore);
}

} // namespace corvella::platform
