#pragma once

#include "platform/user_identity.h"

namespace corvella::platform::win32 {

// The user of this process's access token.
class TokenUserIdentity final : public UserIdentity {
public:
    bool ntFamily() override { return true; }
    std::optional<Sid> userSid() override;
    std::optional<std::string> userName() override;
};

} // namespace corvella::platform::win32
