#include "cleaner/url_cache_sweep.h"

namespace corvella::cleaner {

void sweepUrlCache(platform::UrlCache& cache, CacheEntries which)
{
    const bool cookies = which == CacheEntries::Cookies;
    for (const auto& entry : cache.entries())
        if (((entry.entryType & cookieEntryBit) != 0) == cookies)
            cache.remove(entry.sourceUrl);
}

} // namespace corvella::cleaner
