/*
 * Looks up the effective user's entry with the reentrant getpwuid_r. userName falls back to the
 * USER and then LOGNAME variables. homeFolder has no fallback.
 */
#include "platform/posix/cleaning/unix_user_identity.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace corvella::platform::posix {

namespace {
// A field of the user's entry in the user database; nothing when missing or empty.
std::optional<std::string> userEntryField(unsigned userId, char* passwd::*field)
{
    // If 16384 bytes cannot hold the entry's strings, getpwuid_r reports an error, and the field
    // counts as missing.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // An empty field is treated the same as a missing one.
    if (::getpwuid_r(userId, &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !(found->*field) || !*(found->*field))
        return std::nullopt;
    return std::string(found->*field);
}
} // namespace

UnixUserIdentity::UnixUserIdentity() : userId_(::geteuid()) {}

std::optional<std::string> UnixUserIdentity::userName()
{
    if (auto name = userEntryField(userId_, &passwd::pw_name))
        return name;
    for (const char* variable : {"USER", "LOGNAME"})
        if (const char* name = std::getenv(variable); name && *name)
            return std::string(name);
    return std::nullopt;
}

std::optional<std::string> UnixUserIdentity::homeFolder() const
{
    return userEntryField(userId_, &passwd::pw_dir);
}

} // namespace corvella::platform::posix
