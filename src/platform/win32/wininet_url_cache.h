#pragma once

#include "platform/url_cache.h"

namespace corvella::platform::win32 {

// The user's WinINet URL cache, the one the system's browser and downloads share.
class WinInetUrlCache final : public UrlCache {
public:
    std::vector<UrlCacheEntry> entries() override;
    // An entry with an empty local file, committed under the given type.
    bool add(const UrlCacheEntry& entry) override;
    bool remove(const std::string& sourceUrl) override;
};

} // namespace corvella::platform::win32
