#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::readers {

// A freedesktop key file (.desktop): [groups] of key=value lines, '#' comments, values with
// the escapes \s \n \t \r \\ resolved, localized keys such as Name[zh_CN] kept as written.
class DesktopFile {
public:
    static DesktopFile parse(std::string_view text);

    bool hasGroup(std::string_view group) const { return groups_.contains(group); }
    std::optional<std::string> value(std::string_view group, std::string_view key) const;

    // The value for a locale written as lang_COUNTRY.ENCODING@MODIFIER (e.g. "zh_CN.UTF-8"),
    // trying Key[lang_COUNTRY@MODIFIER], Key[lang_COUNTRY], Key[lang@MODIFIER], Key[lang],
    // then the plain key.
    std::optional<std::string> localizedValue(std::string_view group, std::string_view key,
                                              std::string_view locale) const;

private:
    using Keys = std::map<std::string, std::string, std::less<>>;
    std::map<std::string, Keys, std::less<>> groups_;
};

// What a launcher says about the program it starts.
struct DesktopEntry {
    std::string type; // "Application", "Link", "Directory"
    std::string name; // for the locale given when reading
    std::string exec; // as written, field codes included
    std::string icon; // an absolute file path or a theme icon name
    std::string url;  // the address of a web link (Type=Link)
    std::string tryExec;
};

// The [Desktop Entry] group of a launcher; empty optional when the text has none.
std::optional<DesktopEntry> readDesktopEntry(std::string_view text, std::string_view locale);

// An Exec= value as a command line: field codes (%f %F %u %U %i %c %k …) removed, together
// with the blank that separated a code standing alone; %% becomes %.
std::string stripExecFieldCodes(std::string_view exec);

} // namespace corvella::readers
