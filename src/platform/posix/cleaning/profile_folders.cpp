/*
 * Decides which folders the cleaner may empty and where its state files go.
 * ProfileEnvironment::current gathers the environment lookup, the effective user id, and the
 * user's name and home. ProfileFolders keeps a copy, settles the user name and the state folder in
 * its constructor, and then answers locate. With a profile root set, locate builds a Windows-style
 * path below that root and creates it. Without one, it offers only the temporary folder and the
 * browser caches, each after FolderChecks tests and an lstat ownership check. Every variable it
 * reads goes through absoluteVariable, so unset or relative values fall back to home-based
 * defaults.
 */
#include "platform/posix/cleaning/profile_folders.h"

#include "platform/posix/atomic_file.h"
#include "platform/posix/cleaning/folder_checks.h"
#include "platform/posix/cleaning/unix_user_identity.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace corvella::platform::posix {

namespace {
// Below $XDG_CACHE_HOME; each is the whole cache of one browser.
constexpr const char* browserCacheFolders[] = {
    "mozilla/firefox",
    "librewolf",
    "waterfox",
    "chromium",
    "google-chrome",
    "google-chrome-beta",
    "google-chrome-unstable",
    "BraveSoftware/Brave-Browser",
    "BraveSoftware/Brave-Browser-Beta",
    "microsoft-edge",
    "vivaldi",
    "opera",
    "epiphany",
    "falkon",
    "qutebrowser",
};

// Files at the top of a browser's settings, never of its cache: a cache home that holds them
// is a mistake.
constexpr const char* settingsMarks[] = {"Local State", "profiles.ini"};

// A real folder (not a link to one) belonging to the user.
bool isOwnFolder(const std::string& path, unsigned userId, bool* sharedWithOthers = nullptr)
{
    // lstat reports a symbolic link as a link and not as a directory, so a link to a folder is
    // refused along with anything owned by another uid.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != userId)
        return false;
    // The out flag is written only on success. Callers rely on that: a failed check leaves their
    // own initial value in place.
    if (sharedWithOthers)
        *sharedWithOthers = (info.st_mode & S_IWOTH) != 0;
    return true;
}

// lstat succeeds for any entry with the name, including a link or a dangling link, so any such
// entry counts as a settings mark.
bool holdsSettings(const std::string& folder)
{
    struct stat info {};
    for (const char* mark : settingsMarks)
        if (::lstat((folder + "/" + mark).c_str(), &info) == 0)
            return true;
    return false;
}

// The name becomes a folder name in the profile.
bool isPlainFileName(const std::string& name)
{
    // The name is rejected when it is empty, ".", "..", or contains '/'. An accepted name
    // therefore stays exactly one level below "Documents and Settings". For example, "../x" is
    // refused, and the constructor then uses "user".
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Paths are relative to the user's profile folder. Windows yields an empty path because
// locateInProfile builds <root>/WINDOWS itself.
std::string profileFolderPath(SpecialFolder folder)
{
    switch (folder) {
    case SpecialFolder::Cookies: return "Cookies";
    case SpecialFolder::InternetCache: return "Local Settings/Temporary Internet Files";
    case SpecialFolder::NetworkNeighbourhood: return "NetHood";
    case SpecialFolder::History: return "Local Settings/History";
    case SpecialFolder::Temporary: return "Local Settings/Temp";
    case SpecialFolder::Windows: break;
    }
    return {};
}
} // namespace

// The lambda calls getenv when it is invoked, so it sees the environment at the time of each
// lookup, not at this point. A missing name or home becomes an empty string. The constructor
// replaces a bad name, and homes() ignores a home that is not absolute.
ProfileEnvironment ProfileEnvironment::current(std::string profileRoot)
{
    ProfileEnvironment environment;
    environment.profileRoot = std::move(profileRoot);
    environment.variable = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // The effective uid is the identity that will own and delete the files, so ownership checks
    // compare against it.
    environment.userId = ::geteuid();
    UnixUserIdentity user(environment.userId);
    environment.userName = user.userName().value_or("");
    environment.homeFolder = user.homeFolder().value_or("");
    return environment;
}

ProfileFolders::ProfileFolders(ProfileEnvironment environment)
    : environment_(std::move(environment))
{
    // A database name such as "a/b" or an empty one becomes "user" before it is used in any path.
    if (!isPlainFileName(environment_.userName))
        environment_.userName = "user";
    // With a root, the state folder is <root>/corvella even when no home is known. Otherwise it
    // comes from $XDG_STATE_HOME, then <home>/.local/state. When neither yields a path,
    // stateFolder_ stays empty and both state files are empty paths.
    if (!environment_.profileRoot.empty())
        stateFolder_ = environment_.profileRoot + "/corvella";
    else if (auto state = homeBased("XDG_STATE_HOME", ".local/state"))
        stateFolder_ = *state + "/corvella";
}

std::vector<CleanableFolder> ProfileFolders::locate(SpecialFolder folder)
{
    return environment_.profileRoot.empty() ? locateOnLinux(folder) : locateInProfile(folder);
}

std::vector<CleanableFolder> ProfileFolders::locateInProfile(SpecialFolder folder) const
{
    const auto& root = environment_.profileRoot;
    // For example, root "/p", user "ann" and Cookies give "/p/Documents and Settings/ann/Cookies".
    const auto path = folder == SpecialFolder::Windows
                          ? root + "/WINDOWS"
                          : root + "/Documents and Settings/" + environment_.userName + "/" +
                                profileFolderPath(folder);
    // The folder is created where missing; if that fails, nothing is offered. Here the second
    // field is false, as it is for folders that belong wholly to the user.
    if (!makePrivateFolders(path))
        return {};
    return {CleanableFolder{path, false}};
}

std::vector<CleanableFolder> ProfileFolders::locateOnLinux(SpecialFolder folder) const
{
    // On Linux only these two kinds map to anything. Cookies, History, NetworkNeighbourhood and
    // Windows give an empty list.
    switch (folder) {
    case SpecialFolder::Temporary: return temporaryFolder();
    case SpecialFolder::InternetCache: return browserCaches();
    default: return {};
    }
}

std::vector<CleanableFolder> ProfileFolders::temporaryFolder() const
{
    const bool asRoot = environment_.userId == 0;
    // Entries in a shared folder are offered with true, and never when running as uid 0.
    const auto ownEntriesIn = [&](const std::string& folder) -> std::vector<CleanableFolder> {
        if (asRoot)
            return {};
        return {CleanableFolder{folder, true}};
    };
    const FolderChecks checks(homes(), {environment_.sharedTemporary});
    const auto given = absoluteVariable("TMPDIR");
    const auto folder = given ? FolderChecks::resolve(*given) : std::nullopt;
    // A $TMPDIR that is the home folder or above it is ignored and falls through to the shared
    // folder.
    if (folder && !checks.isHomeOrAbove(*folder)) {
        if (checks.isSharedTemporary(*folder))
            return ownEntriesIn(*folder);
        bool shared = false;
        // For example, $TMPDIR=/home/ann/tmp, owned by ann and not world-writable, is offered
        // whole. If it is world-writable, only ann's entries are offered. A system folder or a
        // foreign owner falls through.
        if (!checks.isSystemFolder(*folder, false) &&
            isOwnFolder(*folder, environment_.userId, &shared))
            return shared ? ownEntriesIn(*folder)
                          : std::vector<CleanableFolder>{CleanableFolder{*folder, false}};
    }
    // Reached when $TMPDIR is unset, relative, unresolvable or refused.
    return ownEntriesIn(environment_.sharedTemporary);
}

std::vector<CleanableFolder> ProfileFolders::browserCaches() const
{
    const FolderChecks checks(homes(), {environment_.sharedTemporary});
    const auto cacheHome = checkedCacheHome(checks);
    if (!cacheHome)
        return {};
    std::vector<CleanableFolder> caches;
    for (const char* folder : browserCacheFolders) {
        const auto path = *cacheHome + "/" + folder;
        // Requiring the resolved path to equal the built path refuses any link or non-normal
        // component on the way. lstat then refuses a link at the end. A folder holding "Local
        // State" or "profiles.ini" is skipped as a settings folder.
        if (FolderChecks::resolve(path) == path && isOwnFolder(path, environment_.userId) &&
            !holdsSettings(path))
            caches.push_back({path, false});
    }
    return caches;
}

// The cache home when it is a folder of the user's own, reached without links, and holds
// nothing but caches: not the home folder, the settings, data or state or one above them.
std::optional<std::string> ProfileFolders::checkedCacheHome(const FolderChecks& checks) const
{
    const auto given = homeBased("XDG_CACHE_HOME", ".cache");
    auto folder = given ? FolderChecks::resolve(*given) : std::nullopt;
    bool shared = true;
    // A shared or foreign folder, the home folder or one above it, or a system folder makes the
    // whole cache home unusable, so no browser cache is offered.
    if (!folder || !isOwnFolder(*folder, environment_.userId, &shared) || shared ||
        checks.isHomeOrAbove(*folder) || checks.isSystemFolder(*folder, true))
        return std::nullopt;
    // The config, data and state folders are collected with every folder above them. For example,
    // a cache home of /home/ann/.local is refused when data is /home/ann/.local/share.
    FolderSet keptData;
    for (const auto& [variable, underHome] :
         {std::pair{"XDG_CONFIG_HOME", ".config"}, std::pair{"XDG_DATA_HOME", ".local/share"},
          std::pair{"XDG_STATE_HOME", ".local/state"}})
        if (const auto kept = homeBased(variable, underHome))
            keptData.addWithAllAbove(*kept);
    if (keptData.contains(*folder))
        return std::nullopt;
    return folder;
}

std::optional<std::string> ProfileFolders::absoluteVariable(const char* name) const
{
    // A missing lookup function counts as unset.
    auto value = environment_.variable ? environment_.variable(name) : std::nullopt;
    if (!value || !value->starts_with('/'))
        return std::nullopt;
    // Trailing slashes are trimmed, but a lone "/" is kept. For example, "/tmp//" becomes "/tmp",
    // and "/" stays "/".
    while (value->size() > 1 && value->ends_with('/'))
        value->pop_back();
    return value;
}

// $HOME first: the user may have moved it on purpose.
std::vector<std::string> ProfileFolders::homes() const
{
    // When $HOME and the database home are equal, the same path appears twice; both are kept.
    std::vector<std::string> homes;
    if (auto home = absoluteVariable("HOME"))
        homes.push_back(*home);
    if (environment_.homeFolder.starts_with('/'))
        homes.push_back(environment_.homeFolder);
    return homes;
}

std::optional<std::string> ProfileFolders::homeBased(const char* name, const char* underHome) const
{
    if (auto value = absoluteVariable(name))
        return value;
    const auto all = homes();
    if (all.empty())
        return std::nullopt;
    // Only the first home is used. A home of "/" gives "/.cache" rather than "//.cache".
    const auto& home = all.front();
    return (home == "/" ? std::string() : home) + "/" + underHome;
}

std::string ProfileFolders::inStateFolder(const char* name) const
{
    // An empty state folder yields an empty name, which RegistryFile treats as having no registry.
    return stateFolder_.empty() ? std::string() : stateFolder_ + "/" + name;
}

} // namespace corvella::platform::posix
