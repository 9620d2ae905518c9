/*
 * Holds registry keys in one std::map keyed by the lower-cased full path, such as
 * "hkey_current_user\software\x". Each Key keeps its path as first spelled, its access entries and
 * its values in insertion order. fullPath checks and builds paths, ensureKey creates a key with
 * all its ancestors, and find looks keys up ignoring ASCII case. The public operations are built
 * on these three. fromText and toText convert the store to and from record_text lines between a
 * header and a closing "end", so a cut-off file is rejected. Since the map is sorted, a key's
 * descendants form one contiguous run starting with "path\", which belowRange finds.
 */
#include "platform/posix/cleaning/registry_store.h"

#include "common/ascii_case.h"
#include "platform/posix/cleaning/record_text.h"

#include <algorithm>

namespace corvella::platform::posix {

namespace {
constexpr std::string_view header = "corvella-registry\t1";
// The array is indexed by the Hive's numeric value, and splitFullPath maps back by position, so
// this order fixes which name each hive gets.
constexpr std::string_view hiveNames[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};
// The deepest key path the system itself accepts.
constexpr std::size_t deepestKey = 512;

// The full path of a key below a hive; nothing for an empty part or too deep a path.
std::optional<std::string> fullPath(Hive hive, std::string_view key)
{
    std::string path(hiveNames[static_cast<int>(hive)]);
    // An empty key names the hive root itself.
    if (key.empty())
        return path;
    std::size_t depth = 0;
    std::size_t start = 0;
    for (;;) {
        const auto end = key.find('\\', start);
        const auto part = key.substr(start, end - start);
        // Every backslash-separated part must be non-empty, so a leading, trailing or doubled
        // backslash fails. More than 512 parts also fails. A valid key is appended unchanged.
        if (part.empty() || ++depth > deepestKey)
            return std::nullopt;
        if (end == std::string_view::npos)
            return path.append("\\").append(key);
        start = end + 1;
    }
}

bool isHiveRoot(std::string_view path)
{
    return std::find(std::begin(hiveNames), std::end(hiveNames), path) != std::end(hiveNames);
}

// The hive and the key below it of a full path read from a file.
std::optional<std::pair<Hive, std::string_view>> splitFullPath(std::string_view path)
{
    // Hive names must match exactly in case, so "hkey_current_user\x" is rejected.
    for (int hive = 0; hive < 2; ++hive) {
        const auto name = hiveNames[hive];
        if (path == name)
            return std::pair{static_cast<Hive>(hive), std::string_view()};
        if (path.size() > name.size() && path.starts_with(name) && path[name.size()] == '\\')
            return std::pair{static_cast<Hive>(hive), path.substr(name.size() + 1)};
    }
    return std::nullopt;
}

// The keys strictly below a full path in lower case, first and past the last.
template <typename Map> auto belowRange(Map& keys, const std::string& loweredPath)
{
    // The trailing backslash keeps siblings out. Under "hkey_current_user\a", the key
    // "hkey_current_user\ab" does not start with the prefix "hkey_current_user\a\".
    const auto prefix = loweredPath + '\\';
    auto first = keys.lower_bound(prefix);
    auto last = first;
    while (last != keys.end() && last->first.starts_with(prefix))
        ++last;
    return std::pair{first, last};
}
} // namespace

RegistryStore::RegistryStore()
{
    // Both roots always exist, so find with an empty key succeeds and every stored key has its
    // root.
    for (const auto name : hiveNames)
        ensureKey(std::string(name));
}

RegistryStore::Key& RegistryStore::ensureKey(const std::string& path)
{
    // Every key above exists too, as in the system's registry.
    for (auto slash = path.find('\\'); slash != std::string::npos;
         slash = path.find('\\', slash + 1)) {
        const auto above = path.substr(0, slash);
        // try_emplace never overwrites an existing key, so a key keeps the spelling it was first
        // created with. For example, creating "HKCU\A\B" after "HKCU\a" leaves "HKCU\a" as it is.
        keys_.try_emplace(common::asciiLowered(above), Key{above, {}, {}});
    }
    return keys_.try_emplace(common::asciiLowered(path), Key{path, {}, {}}).first->second;
}

RegistryStore::Key* RegistryStore::find(Hive hive, std::string_view key)
{
    return const_cast<Key*>(std::as_const(*this).find(hive, key));
}

const RegistryStore::Key* RegistryStore::find(Hive hive, std::string_view key) const
{
    // A malformed key is reported as not found.
    const auto path = fullPath(hive, key);
    if (!path)
        return nullptr;
    const auto found = keys_.find(common::asciiLowered(*path));
    return found == keys_.end() ? nullptr : &found->second;
}

std::optional<RegistryStore> RegistryStore::fromText(std::string_view text)
{
    const auto lines = splitLines(text);
    // Requiring "end" as the last line rejects a file that was cut short.
    if (lines.size() < 2 || lines.front() != header || lines.back() != "end")
        return std::nullopt;
    RegistryStore store;
    Key* current = nullptr;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const auto fields = splitFields(lines[i]);
        std::vector<std::string> plain;
        // Only the fields after the record kind are unescaped; the kind is compared raw.
        for (std::size_t f = 1; f < fields.size(); ++f) {
            auto field = unescapeField(fields[f]);
            if (!field)
                return std::nullopt;
            plain.push_back(std::move(*field));
        }
        // Access and value lines attach to the latest key line. One that comes before any key
        // makes the file invalid. Repeated key lines merge into the same Key.
        if (fields[0] == "key" && plain.size() == 1) {
            const auto parts = splitFullPath(plain[0]);
            const auto path = parts ? fullPath(parts->first, parts->second) : std::nullopt;
            if (!path)
                return std::nullopt;
            current = &store.ensureKey(*path);
        } else if (fields[0] == "access" && plain.size() == 3 && current) {
            // The two counts are read as decimal 32-bit numbers, matching what toText writes with
            // std::to_string.
            const auto inheritance = parseNumber(plain[1]);
            const auto mask = parseNumber(plain[2]);
            if (!inheritance || !mask)
                return std::nullopt;
            current->access.push_back({plain[0], *inheritance, *mask});
        } else if (fields[0] == "value" && plain.size() == 2 && current) {
            current->values.emplace_back(plain[0], plain[1]);
        } else {
            return std::nullopt;
        }
    }
    return store;
}

std::string RegistryStore::toText() const
{
    std::string text(header);
    text += '\n';
    // Map order is by lowered path, so each parent is written before its children, in its first
    // spelling.
    for (const auto& [lowerPath, key] : keys_) {
        text += "key\t" + escapeField(key.path) + '\n';
        for (const auto& entry : key.access)
            text += "access\t" + escapeField(entry.sid) + '\t' + std::to_string(entry.inheritance) +
                    '\t' + std::to_string(entry.mask) + '\n';
        for (const auto& [name, data] : key.values)
            text += "value\t" + escapeField(name) + '\t' + escapeField(data) + '\n';
    }
    return text + "end\n";
}

bool RegistryStore::setValue(Hive hive, std::string_view key, const std::string& name,
                             const std::string& data)
{
    const auto path = fullPath(hive, key);
    if (!path)
        return false;
    auto& values = ensureKey(*path).values;
    // A name matching in any ASCII case keeps its stored spelling and gets the new data. A missing
    // key is created along with its ancestors.
    const auto same = std::find_if(values.begin(), values.end(), [&](const auto& value) {
        return common::equalIgnoringAsciiCase(value.first, name);
    });
    if (same != values.end())
        same->second = data;
    else
        values.emplace_back(name, data);
    return true;
}

bool RegistryStore::deleteValue(Hive hive, std::string_view key, std::string_view name)
{
    // Unlike setValue, this never creates a key.
    auto* found = find(hive, key);
    if (!found)
        return false;
    auto& values = found->values;
    const auto same = std::find_if(values.begin(), values.end(), [&](const auto& value) {
        return common::equalIgnoringAsciiCase(value.first, name);
    });
    if (same == values.end())
        return false;
    values.erase(same);
    return true;
}

bool RegistryStore::deleteTree(Hive hive, std::string_view key)
{
    const auto* found = find(hive, key);
    // Hive roots cannot be deleted. Their stored path is always spelled exactly as in hiveNames,
    // so the comparison holds.
    if (!found || isHiveRoot(found->path))
        return false;
    // The path is copied out before erasing, because found points into the map.
    const auto lowerPath = common::asciiLowered(found->path);
    const auto [first, last] = belowRange(keys_, lowerPath);
    keys_.erase(first, last);
    keys_.erase(lowerPath);
    return true;
}

std::optional<std::vector<std::string>> RegistryStore::subkeyNames(Hive hive,
                                                                   std::string_view key) const
{
    const auto* found = find(hive, key);
    if (!found)
        return std::nullopt;
    const auto [first, last] = belowRange(keys_, common::asciiLowered(found->path));
    std::vector<std::string> names;
    // Only direct children are listed, in lowered-path order. Under "HKCU\A", the keys "HKCU\A\B"
    // and "HKCU\A\B\C" give just "B".
    const auto nameStart = found->path.size() + 1;
    for (auto it = first; it != last; ++it)
        if (it->second.path.find('\\', nameStart) == std::string::npos)
            names.push_back(it->second.path.substr(nameStart));
    return names;
}

std::optional<std::vector<std::string>> RegistryStore::valueNames(Hive hive,
                                                                  std::string_view key) const
{
    const auto* found = find(hive, key);
    if (!found)
        return std::nullopt;
    std::vector<std::string> names;
    // Names come back in stored order, with their stored spelling.
    for (const auto& value : found->values)
        names.push_back(value.first);
    return names;
}

std::optional<AccessList> RegistryStore::accessList(Hive hive, std::string_view key) const
{
    const auto* found = find(hive, key);
    return found ? std::optional(found->access) : std::nullopt;
}

bool RegistryStore::setAccessList(Hive hive, std::string_view key, const AccessList& list)
{
    auto* found = find(hive, key);
    if (!found)
        return false;
    // The whole list is replaced; the key must already exist.
    found->access = list;
    return true;
}

} // namespace corvella::platform::posix
