#pragma once

#include "platform/url_cache.h"

#include <optional>
#include <string>

namespace corvella::platform::posix {

// The URL cache stand-in: a text file of ours, replaced in one step after every change. A
// missing file is an empty cache; a file that is not a whole cache file of ours is taken as an
// empty cache and rewritten as one. A file that cannot be read at all is never replaced: then,
// as without a path, the cache is empty and nothing changes.
class UrlCacheFile final : public UrlCache {
public:
    explicit UrlCacheFile(std::string path) : path_(std::move(path)) {}

    std::vector<UrlCacheEntry> entries() override;
    bool add(const UrlCacheEntry& entry) override;
    bool remove(const std::string& sourceUrl) override;
    bool removeEntries(const std::vector<std::string>& sourceUrls) override;

    const std::string& path() const { return path_; }

private:
    std::optional<std::vector<UrlCacheEntry>> load() const;
    bool save(const std::vector<UrlCacheEntry>& entries) const;

    std::string path_;
};

} // namespace corvella::platform::posix
