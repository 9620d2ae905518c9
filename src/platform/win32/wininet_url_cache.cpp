/*
 * Lists, adds and removes entries of the user's WinINet URL cache through its wide-character
 * calls. Listing opens a search with FindFirstUrlCacheEntryW and goes on with
 * FindNextUrlCacheEntryW. Each call fills a DWORD buffer that findGrowing enlarges once when the
 * record does not fit, and entryOf turns the record into a source URL and entry type. Adding
 * creates an empty local file for the URL and commits it.
 */
#include "platform/win32/wininet_url_cache.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_handle.h"

// clang-format off
#include <windows.h>
#include <wininet.h>
// clang-format on

namespace corvella::platform::win32 {

namespace {
// Owns the handle of one cache search. Copying is deleted so the handle is closed once, and a null
// handle from a failed first search is never closed.
class CacheSearch {
public:
    CacheSearch() = default;
    ~CacheSearch()
    {
        if (search_)
            FindCloseUrlCache(search_);
    }
    CacheSearch(const CacheSearch&) = delete;
    CacheSearch& operator=(const CacheSearch&) = delete;
    HANDLE* out() { return &search_; }
    HANDLE get() const { return search_; }

private:
    HANDLE search_ = nullptr;
};

// Each entry's record is of varying size: a call that finds the buffer too small says how large
// it must be.
template <typename Find> bool findGrowing(std::vector<DWORD>& buffer, Find find)
{
    DWORD size = static_cast<DWORD>(buffer.size() * sizeof(DWORD));
    if (find(reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data()), &size))
        return true;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return false;
    // The size comes back in bytes, so it is rounded up to whole DWORDs: 4098 bytes become 1025
    // DWORDs (4100 bytes). The buffer is enlarged only once, and only one retry is made.
    buffer.resize(size / sizeof(DWORD) + 1);
    return find(reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data()), &size) != FALSE;
}

UrlCacheEntry entryOf(const std::vector<DWORD>& buffer)
{
    const auto* info = reinterpret_cast<const INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
    return {info->lpszSourceUrlName ? fromWide(info->lpszSourceUrlName) : std::string(),
            info->CacheEntryType};
}
} // namespace

std::vector<UrlCacheEntry> WinInetUrlCache::entries()
{
    std::vector<UrlCacheEntry> found;
    std::vector<DWORD> buffer(1024);
    CacheSearch search;
    if (!findGrowing(buffer, [&](INTERNET_CACHE_ENTRY_INFOW* info, DWORD* size) {
            *search.out() = FindFirstUrlCacheEntryW(nullptr, info, size);
            return *search.out() != nullptr;
        }))
        return found;
    // The first record is already in the buffer. The loop ends at the first FindNext that fails,
    // whether the list has ended or another error came.
    do
        found.push_back(entryOf(buffer));
    while (findGrowing(buffer, [&](INTERNET_CACHE_ENTRY_INFOW* info, DWORD* size) {
        return FindNextUrlCacheEntryW(search.get(), info, size);
    }));
    return found;
}

bool WinInetUrlCache::add(const UrlCacheEntry& entry)
{
    const std::wstring url = toWide(entry.sourceUrl);
    wchar_t file[MAX_PATH] = {};
    if (!CreateUrlCacheEntryW(url.c_str(), 0, nullptr, file, 0))
        return false;
    {
        // The inner block ends the Handle's life right after the empty file is created, before the
        // entry is committed.
        const Handle created(CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!created)
            return false;
    }
    const FILETIME never{};
    if (CommitUrlCacheEntryW(url.c_str(), file, never, never, entry.entryType, nullptr, 0, nullptr,
                             nullptr))
        return true;
    // Otherwise the created local file would stay behind without a cache entry.
    DeleteFileW(file);
    return false;
}

bool WinInetUrlCache::remove(const std::string& sourceUrl)
{
    return DeleteUrlCacheEntryW(toWide(sourceUrl).c_str()) != FALSE;
}

} // namespace corvella::platform::win32
