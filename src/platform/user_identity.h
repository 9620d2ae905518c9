#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella::platform {

// A security identifier: its identifier authority and subauthorities.
struct Sid {
    std::uint64_t authority = 0;
    std::vector<std::uint32_t> subauthorities;

    bool operator==(const Sid&) const = default;
};

// The user this program runs as.
class UserIdentity {
public:
    virtual ~UserIdentity() = default;
    // True for systems with per-user security on registry keys.
    virtual bool ntFamily() = 0;
    virtual std::optional<Sid> userSid() = 0;
    virtual std::optional<std::string> userName() = 0;
};

} // namespace corvella::platform
