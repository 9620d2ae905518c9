#pragma once

#include "platform/special_folders.h"

#include <functional>
#include <optional>
#include <string>

namespace corvella::platform::posix {

// What decides where the cleaner's folders are: the profile root setting, the environment
// variables and the user.
struct ProfileEnvironment {
    std::string profileRoot; // empty: unset
    std::function<std::optional<std::string>(const char* name)> variable;
    unsigned userId = 0;
    std::string userName;
    std::string sharedTemporary = "/tmp";

    static ProfileEnvironment current(std::string profileRoot);
};

// With a profile root, a Windows-style profile below it, made where missing:
//   <root>/Documents and Settings/<user>/Cookies, NetHood,
//     Local Settings/Temporary Internet Files, Local Settings/History, Local Settings/Temp
//   <root>/WINDOWS
//   <root>/corvella/registry, <root>/corvella/url-cache
// Without one, only what Linux has: the temporary folder ($TMPDIR when it is an absolute
// folder of the user's own and neither a system folder nor the home folder or one above
// it; else the user's own entries in the shared one, never as root)
// and the browsers' cache folders under $XDG_CACHE_HOME; the state files are under
// $XDG_STATE_HOME/corvella.
class ProfileFolders final : public SpecialFolders {
public:
    explicit ProfileFolders(ProfileEnvironment environment);

    std::vector<CleanableFolder> locate(SpecialFolder folder) override;

    std::string registryFile() const { return stateFolder_ + "/registry"; }
    std::string urlCacheFile() const { return stateFolder_ + "/url-cache"; }

private:
    std::vector<CleanableFolder> locateInProfile(SpecialFolder folder) const;
    std::vector<CleanableFolder> locateOnLinux(SpecialFolder folder) const;
    std::vector<CleanableFolder> temporaryFolder() const;
    std::vector<CleanableFolder> browserCaches() const;
    std::optional<std::string> absoluteVariable(const char* name) const;
    std::optional<std::string> homeBased(const char* name, const char* underHome) const;

    ProfileEnvironment environment_;
    std::string stateFolder_;
};

} // namespace corvella::platform::posix
