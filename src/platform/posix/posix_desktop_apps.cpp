/*
 * Finds the default web browser's desktop launcher file by the XDG rules. It builds the
 * association lists in precedence order from the XDG config and data variables. It then reads
 * their [Default Applications] entries for https, then http, then text/html. The first listed id
 * that exists as a regular file under some data folder's applications directory is returned. Unset
 * or empty variables fall back to the XDG defaults.
 */
#include "platform/desktop_apps.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <filesystem>
#include <fstream>
#include <vector>

namespace corvella::platform {

namespace {
namespace fs = std::filesystem;

// An empty variable counts as unset: HOME="" and a missing HOME both yield the fallback.
std::string environment(const char* name, const std::string& fallback)
{
    const auto value = qEnvironmentVariable(name).toStdString();
    return value.empty() ? fallback : value;
}

std::vector<std::string> folders(const char* name, const std::string& fallback)
{
    std::vector<std::string> result;
    // Entries are separated by colons; empty ones, as in "a::b" or with a trailing colon, are
    // dropped.
    for (const auto& folder : QString::fromStdString(environment(name, fallback)).split(':'))
        if (!folder.isEmpty())
            result.push_back(folder.toStdString());
    return result;
}

std::vector<fs::path> dataFolders()
{
    const std::string home = environment("HOME", "");
    // The user's folder comes first so its files win; with no HOME the fallback becomes
    // "/.local/share".
    std::vector<fs::path> result{environment("XDG_DATA_HOME", home + "/.local/share")};
    for (const auto& folder : folders("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        result.emplace_back(folder);
    return result;
}

// The association lists in the order the desktop reads them.
std::vector<fs::path> associationLists()
{
    const std::string home = environment("HOME", "");
    // Order: user config, system config folders, then for each data folder mimeapps.list before
    // defaults.list.
    std::vector<fs::path> lists{fs::path(environment("XDG_CONFIG_HOME", home + "/.config")) /
                                "mimeapps.list"};
    for (const auto& folder : folders("XDG_CONFIG_DIRS", "/etc/xdg"))
        lists.push_back(fs::path(folder) / "mimeapps.list");
    for (const auto& folder : dataFolders()) {
        lists.push_back(folder / "applications" / "mimeapps.list");
        lists.push_back(folder / "applications" / "defaults.list");
    }
    return lists;
}

// The desktop ids a list gives as default for a type, in its order.
std::vector<std::string> defaultsFor(const fs::path& list, const std::string& type)
{
    // A missing or unreadable list yields no lines and so no ids.
    std::ifstream in(list);
    std::string line;
    bool inDefaults = false;
    while (std::getline(in, line)) {
        if (line.starts_with('[')) {
            // Any other section header ends the defaults section; only the first matching line
            // inside it is used.
            inDefaults = line.starts_with("[Default Applications]");
            continue;
        }
        // Appending "=" keeps "text/html" from matching a longer type such as "text/htmlx"; blanks
        // before "=" prevent a match.
        if (!inDefaults || !line.starts_with(type + "="))
            continue;
        std::vector<std::string> ids;
        // "a.desktop; ;b.desktop;" gives ["a.desktop", "b.desktop"]: blank pieces are dropped and
        // the rest trimmed.
        for (const auto& id : QString::fromStdString(line.substr(type.size() + 1)).split(';'))
            if (!id.trimmed().isEmpty())
                ids.push_back(id.trimmed().toStdString());
        return ids;
    }
    return {};
}

std::optional<std::string> launcherFile(const std::string& desktopId)
{
    for (const auto& folder : dataFolders()) {
        // The error_code overload keeps an unreadable folder from throwing; it just counts as no
        // file.
        std::error_code error;
        const auto file = folder / "applications" / desktopId;
        if (fs::is_regular_file(file, error))
            return file.string();
    }
    return std::nullopt;
}
} // namespace

std::optional<std::string> defaultWebBrowserLauncher()
{
    // The type loop is outermost, so an https default in any list beats an http default in a
    // higher-ranked list. An id without a launcher file falls through to the next id, list and
    // type.
    for (const char* type : {"x-scheme-handler/https", "x-scheme-handler/http", "text/html"})
        for (const auto& list : associationLists())
            for (const auto& id : defaultsFor(list, type))
                if (auto file = launcherFile(id))
                    return file;
    return std::nullopt;
}

} // namespace corvella::platform
