#pragma once

#include "platform/special_folders.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvella::platform::posix {

class FolderChecks;

// What decides where the cleaner's folders are: the profile root setting, the environment
// variables and the user.
struct ProfileEnvironment {
    std::string profileRoot; // empty: unset
    std::function<std::optional<std::string>(const char* name)> variable;
    unsigned userId = 0;
    std::string userName;
    std::string sharedTemporary = "/tmp";
    std::string homeFolder; // as the user database has it; empty: none

    static ProfileEnvironment current(std::string profileRoot);
};

// With a profile root, a Windows-style profile below it, made where missing:
//   <root>/Documents and Settings/<user>/Cookies, NetHood,
//     Local Settings/Temporary Internet Files, Local Settings/History, Local Settings/Temp
//   <root>/WINDOWS
//   <root>/corvella/registry, <root>/corvella/url-cache
// A user name that is not a plain file name is "user" there.
// Without one, only what Linux has: the temporary folder ($TMPDIR when it is a folder of the
// user's own, reached without links, neither a system folder or below one nor the home folder
// or one above it; the user's own entries where it is a shared one, never as root; else the
// user's own entries in the shared one, never as root) and the browsers' cache folders under
// $XDG_CACHE_HOME, when that passes the same checks and holds no one's settings; the state
// files are under $XDG_STATE_HOME/corvella, or none when there is no home to put them in.
class ProfileFolders final : public SpecialFolders {
public:
    explicit ProfileFolders(ProfileEnvironment environment);

    std::vector<CleanableFolder> locate(SpecialFolder folder) override;

    // Empty when there is nowhere to keep them.
    std::string registryFile() const { return inStateFolder("registry"); }
    std::string urlCacheFile() const { return inStateFolder("url-cache"); }

private:
    std::vector<CleanableFolder> locateInProfile(SpecialFolder folder) const;
    std::vector<CleanableFolder> locateOnLinux(SpecialFolder folder) const;
    std::vector<CleanableFolder> temporaryFolder() const;
    std::vector<CleanableFolder> browserCaches() const;
    std::optional<std::string> checkedCacheHome(const FolderChecks& checks) const;
    std::optional<std::string> absoluteVariable(const char* name) const;
    std::vector<std::string> homes() const;
    std::optional<std::string> homeBased(const char* name, const char* underHome) const;
    std::string inStateFolder(const char* name) const;

    ProfileEnvironment environment_;
    std::string stateFolder_;
};

} // namespace corvella::platform::posix
