/*
 * Keeps the URL cache as a line-based text file: a header line, one tab-separated "entry" line per
 * entry holding its type and escaped URL, and a closing "end" line. Every public operation loads
 * the whole file, changes the list in memory and writes all of it back through save, so no state
 * but the path is held between calls. load separates a cache that cannot be used (nullopt, which
 * makes add and removeEntries fail) from a missing or damaged one (an empty list).
 */
#include "platform/posix/cleaning/url_cache_file.h"

#include "platform/posix/atomic_file.h"
#include "platform/posix/cleaning/record_text.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace corvella::platform::posix {

namespace {
constexpr std::string_view header = "corvella-url-cache\t1";

std::optional<std::vector<UrlCacheEntry>> fromText(std::string_view text)
{
    const auto lines = splitLines(text);
    // A file cut short loses its "end" line and is rejected whole, as is one with a wrong header;
    // fewer than two lines cannot hold both.
    if (lines.size() < 2 || lines.front() != header || lines.back() != "end")
        return std::nullopt;
    std::vector<UrlCacheEntry> entries;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const auto fields = splitFields(lines[i]);
        // One malformed line rejects the whole file rather than dropping just that entry.
        if (fields.size() != 3 || fields[0] != "entry")
            return std::nullopt;
        const auto type = parseNumber(fields[1]);
        auto url = unescapeField(fields[2]);
        if (!type || !url)
            return std::nullopt;
        entries.push_back({std::move(*url), *type});
    }
    return entries;
}

std::string toText(const std::vector<UrlCacheEntry>& entries)
{
    std::string text(header);
    text += '\n';
    for (const auto& entry : entries)
        text += "entry\t" + std::to_string(entry.entryType) + '\t' + escapeField(entry.sourceUrl) +
                '\n';
    return text + "end\n";
}
} // namespace

std::optional<std::vector<UrlCacheEntry>> UrlCacheFile::load() const
{
    if (path_.empty())
        return std::nullopt;
    const auto file = readWholeFile(path_);
    switch (file.outcome) {
    case FileContent::Outcome::Missing: return std::vector<UrlCacheEntry>();
    case FileContent::Outcome::Unreadable: return std::nullopt;
    case FileContent::Outcome::Read: break;
    }
    if (auto entries = fromText(file.bytes))
        return entries;
    // The damaged file is overwritten with an empty cache; the caller gets an empty list even if
    // that write fails.
    save({});
    return std::vector<UrlCacheEntry>();
}

std::vector<UrlCacheEntry> UrlCacheFile::entries()
{
    return load().value_or(std::vector<UrlCacheEntry>());
}

bool UrlCacheFile::add(const UrlCacheEntry& entry)
{
    auto all = load();
    if (!all)
        return false;
    // Entries are keyed by URL: adding a URL already present replaces that entry in its place, so
    // add does not create a second entry for it.
    const auto same = std::find_if(all->begin(), all->end(), [&](const auto& existing) {
        return existing.sourceUrl == entry.sourceUrl;
    });
    if (same != all->end())
        *same = entry;
    else
        all->push_back(entry);
    return save(*all);
}

bool UrlCacheFile::remove(const std::string& sourceUrl)
{
    return removeEntries({sourceUrl});
}

bool UrlCacheFile::removeEntries(const std::vector<std::string>& sourceUrls)
{
    auto all = load();
    if (!all)
        return false;
    const std::unordered_set<std::string> doomed(sourceUrls.begin(), sourceUrls.end());
    const auto gone =
        std::erase_if(*all, [&](const auto& entry) { return doomed.contains(entry.sourceUrl); });
    // Returns false without writing when no listed URL was present. For example, removing {"a",
    // "a"} from [a, b] collapses to one key, erases a and saves [b].
    return gone > 0 && save(*all);
}

bool UrlCacheFile::save(const std::vector<UrlCacheEntry>& entries) const
{
    return writeFileAtomically(path_, toText(entries));
}

} // namespace corvella::platform::posix
