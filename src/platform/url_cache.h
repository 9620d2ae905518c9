#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvella::platform {

// One entry of the browser's URL cache.
struct UrlCacheEntry {
    std::string sourceUrl;
    std::uint32_t entryType = 0;

    bool operator==(const UrlCacheEntry&) const = default;
};

class UrlCache {
public:
    virtual ~UrlCache() = default;
    // First to last, as the cache holds them now.
    virtual std::vector<UrlCacheEntry> entries() = 0;
    // Replaces an entry with the same source URL.
    virtual bool add(const UrlCacheEntry& entry) = 0;
    virtual bool remove(const std::string& sourceUrl) = 0;
    // Every entry with one of these source URLs, as one change: true when any went. A cache
    // kept in a file writes it once rather than once an entry.
    virtual bool removeEntries(const std::vector<std::string>& sourceUrls)
    {
        bool removed = false;
        for (const auto& sourceUrl : sourceUrls)
            removed = remove(sourceUrl) || removed;
        return removed;
    }
};

} // namespace corvella::platform
