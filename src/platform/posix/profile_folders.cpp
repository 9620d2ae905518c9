/*
 * Works out which folders the cleaner may empty for each special folder. With a profile root set,
 * each request maps to one fixed Windows-style path below that root, handed to makePrivateFolders
 * first. Without a root, only the temporary folder and the browser caches are located, from
 * TMPDIR, HOME and the XDG variables read through the environment's variable function. Each Linux
 * candidate must pass isOwnFolder before it is returned. The second CleanableFolder field is true
 * for the shared temporary folder and for a TMPDIR that others can write to. The constructor also
 * fixes the state folder that registryFile and urlCacheFile build on.
 */
#include "platform/posix/profile_folders.h"

#include "platform/posix/atomic_file.h"
#include "platform/posix/unix_user_identity.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

// Folders that hold far more than temporary files; a $TMPDIR set to one of them is a mistake
// that a purge must not act on.
constexpr std::string_view systemFolders[] = {
    "/bin", "/boot", "/dev",  "/etc", "/home", "/lib", "/lib64", "/media", "/mnt",
    "/opt", "/proc", "/root", "/run", "/sbin", "/srv", "/sys",   "/usr",   "/var",
};

// Paths are compared after lexical normalisation only, so no link is followed here; isOwnFolder's
// lstat refuses links later.
bool isMistakenTemporary(const std::string& folder, const std::optional<std::string>& home)
{
    const auto path = std::filesystem::path(folder).lexically_normal().string();
    if (path == "/" || std::find(std::begin(systemFolders), std::end(systemFolders), path) !=
                           std::end(systemFolders))
        return true;
    if (!home)
        return false;
    // The added "/" keeps siblings apart. With HOME=/data/ann, TMPDIR=/data is refused because
    // "/data/ann" starts with "/data/", but TMPDIR=/data/an is accepted because "/data/ann" does
    // not start with "/data/an/".
    const auto homePath = std::filesystem::path(*home).lexically_normal().string();
    // The home folder itself or any folder above it.
    return homePath == path || homePath.starts_with(path + "/");
}

// A real folder (not a link to one) belonging to the user.
bool isOwnFolder(const std::string& path, unsigned userId, bool* sharedWithOthers = nullptr)
{
    struct stat info {};
    // lstat does not follow links, so a symbolic link to a directory fails S_ISDIR and is refused.
    // A directory owned by another user is also refused. When lstat fails, as for a missing path,
    // the function returns false and *sharedWithOthers is left untouched.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != userId)
        return false;
    if (sharedWithOthers)
        *sharedWithOthers = (info.st_mode & S_IWOTH) != 0;
    return true;
}

// Gives the part below the user's Documents and Settings folder. Windows yields an empty string
// because locateInProfile builds that path from the root directly.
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

// variable calls getenv each time it runs, so it sees the environment as it is then, not a copy.
// The user is the effective one. An unknown name becomes empty, and the constructor replaces it
// with "user".
ProfileEnvironment ProfileEnvironment::current(std::string profileRoot)
{
    ProfileEnvironment environment;
    environment.profileRoot = std::move(profileRoot);
    environment.variable = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    environment.userId = ::geteuid();
    environment.userName = UnixUserIdentity(environment.userId).userName().value_or("");
    return environment;
}

ProfileFolders::ProfileFolders(ProfileEnvironment environment)
    : environment_(std::move(environment))
{
    // Without this, an empty name would give ".../Documents and Settings//Cookies".
    if (environment_.userName.empty())
        environment_.userName = "user";
    // If the profile root is unset and neither XDG_STATE_HOME nor HOME is an absolute path,
    // stateFolder_ stays empty.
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
    // Example: with root /p and user ann, Cookies gives "/p/Documents and Settings/ann/Cookies"
    // and Windows gives "/p/WINDOWS".
    const auto path = folder == SpecialFolder::Windows
                          ? root + "/WINDOWS"
                          : root + "/Documents and Settings/" + environment_.userName + "/" +
                                profileFolderPath(folder);
    // When makePrivateFolders reports failure, no folder is returned, so nothing is cleaned.
    if (!makePrivateFolders(path))
        return {};
    return {CleanableFolder{path, false}};
}

std::vector<CleanableFolder> ProfileFolders::locateOnLinux(SpecialFolder folder) const
{
    // Only Temporary and InternetCache have Linux counterparts; every other folder yields an empty
    // list.
    switch (folder) {
    case SpecialFolder::Temporary: return temporaryFolder();
    case SpecialFolder::InternetCache: return browserCaches();
    default: return {};
    }
}

std::vector<CleanableFolder> ProfileFolders::temporaryFolder() const
{
    const bool asRoot = environment_.userId == 0;
    bool shared = false;
    // There are three outcomes for TMPDIR. An own, private folder that passes isMistakenTemporary
    // is returned unshared. An own folder that others can write to is returned marked shared, or
    // nothing for root. Any other TMPDIR, or none, falls through to the shared temporary folder.
    const auto own = absoluteVariable("TMPDIR");
    if (own && !isMistakenTemporary(*own, absoluteVariable("HOME")) &&
        isOwnFolder(*own, environment_.userId, &shared)) {
        if (!shared)
            return {CleanableFolder{*own, false}};
        if (!asRoot)
            return {CleanableFolder{*own, true}};
        return {};
    }
    // Root never receives a shared folder. This holds for a world-writable TMPDIR as well as for
    // the sharedTemporary fallback.
    if (asRoot)
        return {};
    return {CleanableFolder{environment_.sharedTemporary, true}};
}

std::vector<CleanableFolder> ProfileFolders::browserCaches() const
{
    // Each listed cache is checked on its own, so missing folders, links and folders of other
    // users are skipped and the result may be empty. Example: with XDG_CACHE_HOME unset and
    // HOME=/home/ann, "/home/ann/.cache/chromium" is checked, among others.
    const auto cacheHome = homeBased("XDG_CACHE_HOME", ".cache");
    if (!cacheHome)
        return {};
    std::vector<CleanableFolder> caches;
    for (const char* folder : browserCacheFolders)
        if (const auto path = *cacheHome + "/" + folder; isOwnFolder(path, environment_.userId))
            caches.push_back({path, false});
    return caches;
}

std::optional<std::string> ProfileFolders::absoluteVariable(const char* name) const
{
    // A missing variable function counts as unset, and so does any relative value. Trailing
    // slashes are trimmed except on "/" itself, so "/tmp//" becomes "/tmp" while "/" stays "/".
    auto value = environment_.variable ? environment_.variable(name) : std::nullopt;
    if (!value || !value->starts_with('/'))
        return std::nullopt;
    while (value->size() > 1 && value->ends_with('/'))
        value->pop_back();
    return value;
}

std::optional<std::string> ProfileFolders::homeBased(const char* name, const char* underHome) const
{
    if (auto value = absoluteVariable(name))
        return value;
    if (auto home = absoluteVariable("HOME"))
        return (*home == "/" ? std::string() : *home) + "/" + underHome;
    return std::nullopt;
}

} // namespace corvella::platform::posix
