/*
 * Gathers the source URLs of cache entries whose cookie bit matches the requested kind and removes
 * them in one call, skipped when none match.
 */
#include "cleaner/url_cache_sweep.h"

namespace corvella::cleaner {

void sweepUrlCache(platform::UrlCache& cache, CacheEntries which)
{
    const bool cookies = which == CacheEntries::Cookies;
    std::vector<std::string> doomed;
    for (const auto& entry : cache.entries())
        if (((entry.entryType & cookieEntryBit) != 0) == cookies)
            doomed.push_back(entry.sourceUrl);
    if (!doomed.empty())
        cache.removeEntries(doomed);
}

} // namespace corvella::cleaner
