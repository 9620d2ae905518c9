/*
 * Parses freedesktop key files into a map of groups, each a map of keys to unescaped values, and
 * reads a launcher's [Desktop Entry] from them. parse splits lines, skips comments and blanks, and
 * files each key under the last group header seen. value looks a key up exactly. localizedValue
 * tries the key with each suffix from localeCandidates before the plain key. stripExecFieldCodes
 * turns an Exec= value into a plain command line.
 */
#include "readers/desktop_entry.h"

#include "common/trimmed.h"

#include <vector>

namespace corvella::readers {

namespace {

constexpr std::string_view mainGroup = "Desktop Entry";
constexpr std::string_view blanks = " \t";

// Escapes other than the five string escapes (such as "\;" of lists) stay as written.
std::string unescaped(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash as the very last character has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[i + 1]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        // For example "a\;b" stays "a\;b", while "a\sb" becomes "a b".
        default: out += value.substr(i, 2); break;
        }
        ++i;
    }
    return out;
}

// The locale suffixes to try, the narrowest first.
std::vector<std::string> localeCandidates(std::string_view locale)
{
    // For "zh_CN.UTF-8@euro" the modifier "@euro" is split off first and the ".UTF-8" is dropped.
    // That gives zh_CN@euro, zh_CN, zh@euro and then zh.
    std::string_view modifier;
    if (const auto at = locale.find('@'); at != std::string_view::npos) {
        modifier = locale.substr(at);
        locale = locale.substr(0, at);
    }
    locale = locale.substr(0, locale.find('.'));
    const auto underscore = locale.find('_');
    const std::string lang(locale.substr(0, underscore));
    // An empty locale, or one beginning with '_', yields no suffixes, so localizedValue falls back
    // to the plain key.
    if (lang.empty())
        return {};

    std::vector<std::string> candidates;
    if (underscore != std::string_view::npos) {
        const std::string langCountry(locale);
        if (!modifier.empty())
            candidates.push_back(langCountry + std::string(modifier));
        candidates.push_back(langCountry);
    }
    if (!modifier.empty())
        candidates.push_back(lang + std::string(modifier));
    candidates.push_back(lang);
    return candidates;
}

} // namespace

DesktopFile DesktopFile::parse(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    DesktopFile file;
    Keys* group = nullptr; // keys before the first group header belong nowhere
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);

        line = common::trimmed(line, blanks);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // A header without ']' drops every following key until the next valid header. A
            // repeated header reopens the same group, so its keys merge, and the last duplicate
            // key wins.
            group = close == std::string_view::npos
                        ? nullptr
                        : &file.groups_[std::string(line.substr(1, close - 1))];
            continue;
        }
        const auto equals = line.find('=');
        if (!group || equals == std::string_view::npos)
            continue;
        const auto key = common::trimmed(line.substr(0, equals), blanks);
        // Lines with an empty key, such as "=x", are skipped.
        if (!key.empty())
            (*group)[std::string(key)] =
                unescaped(common::trimmed(line.substr(equals + 1), blanks));
    }
    return file;
}

std::optional<std::string> DesktopFile::value(std::string_view group, std::string_view key) const
{
    const auto keys = groups_.find(group);
    if (keys == groups_.end())
        return std::nullopt;
    const auto found = keys->second.find(key);
    if (found == keys->second.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> DesktopFile::localizedValue(std::string_view group, std::string_view key,
                                                       std::string_view locale) const
{
    for (const std::string& suffix : localeCandidates(locale)) {
        if (auto found = value(group, std::string(key) + '[' + suffix + ']'))
            return found;
    }
    return value(group, key);
}

std::optional<DesktopEntry> readDesktopEntry(std::string_view text, std::string_view locale)
{
    const DesktopFile file = DesktopFile::parse(text);
    if (!file.hasGroup(mainGroup))
        return std::nullopt;
    return DesktopEntry{.type = file.value(mainGroup, "Type").value_or(""),
                        .name = file.localizedValue(mainGroup, "Name", locale).value_or(""),
                        .exec = file.value(mainGroup, "Exec").value_or(""),
                        .icon = file.localizedValue(mainGroup, "Icon", locale).value_or(""),
                        .url = file.value(mainGroup, "URL").value_or(""),
                        .tryExec = file.value(mainGroup, "TryExec").value_or("")};
}

std::string stripExecFieldCodes(std::string_view exec)
{
    std::string out;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] != '%' || i + 1 == exec.size()) {
            out += exec[i];
            continue;
        }
        const std::size_t code = ++i;
        if (exec[code] == '%') {
            out += '%';
            continue;
        }
        // code - 2 is the character before the '%'. For "app %U", the %U stands alone, so it is
        // dropped. In "--file=%f" only "%f" is removed and "--file=" stays.
        const bool startsArgument = code == 1 || exec[code - 2] == ' ';
        const bool endsArgument = code + 1 == exec.size() || exec[code + 1] == ' ';
        if (startsArgument && endsArgument) {
            // Skipping the blanks after a lone code keeps "app %f --x" from becoming "app  --x"
            // with two blanks. It becomes "app --x".
            while (i + 1 < exec.size() && exec[i + 1] == ' ')
                ++i;
        }
    }
    // A lone code at the end leaves the blank before it, as in "app %U", which trimming turns into
    // "app".
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace corvella::readers
