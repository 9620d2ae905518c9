#pragma once

#include "platform/url_cache.h"

#include <cstdint>

namespace corvella::cleaner {

// The entry type bit that marks a cookie.
inline constexpr std::uint32_t cookieEntryBit = 0x100000;

enum class CacheEntries { Cookies, AllButCookies };

// Deletes, by source URL, every entry of the URL cache of that kind, all in one change.
void sweepUrlCache(platform::UrlCache& cache, CacheEntries which);

} // namespace corvella::cleaner
