#pragma once

#include "platform/user_identity.h"

namespace corvella::platform::posix {

// A Unix user in the system's terms: the NT family, so registry keys carry access lists, and
// the conventional SID of a Unix user, "S-1-22-1-<uid>".
class UnixUserIdentity final : public UserIdentity {
public:
    UnixUserIdentity();
    explicit UnixUserIdentity(unsigned userId) : userId_(userId) {}

    bool ntFamily() override { return true; }
    std::optional<Sid> userSid() override { return Sid{22, {1, userId_}}; }
    // From the user database, else the login name the session gives.
    std::optional<std::string> userName() override;
    // As the user database has it; the environment's $HOME may say otherwise.
    std::optional<std::string> homeFolder() const;

private:
    unsigned userId_;
};

} // namespace corvella::platform::posix
