/*
 * Names the effective user. It prefers the password database, then falls back to USER and then
 * LOGNAME; an empty name counts as none.
 */
#include "platform/posix/unix_user_identity.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace corvella::platform::posix {

UnixUserIdentity::UnixUserIdentity() : userId_(::geteuid()) {}

std::optional<std::string> UnixUserIdentity::userName()
{
    // The buffer has a fixed size. An entry too large for it makes getpwuid_r fail, and the
    // environment variables are tried instead.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(userId_, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return std::string(found->pw_name);
    for (const char* variable : {"USER", "LOGNAME"})
        if (const char* name = std::getenv(variable); name && *name)
            return std::string(name);
    return std::nullopt;
}

} // namespace corvella::platform::posix
