#pragma once

#include <functional>
#include <optional>
#include <string>

namespace corvella::common {

// The build-time constants of the product, read once at start from the environment, with the
// values chosen at build time as defaults.
struct Settings {
    std::string manifestUrl;
    std::string timeUrl;
    std::string catalogPassword;
    std::string addressPassword;
    std::string updatePublicKey;
    std::string profileRoot; // empty: unset
    std::string platform;    // empty, or "recording"
    std::string recordFile;  // empty: unset

    bool recording() const { return platform == "recording"; }

    using Lookup = std::function<std::optional<std::string>(const char* name)>;
    static Settings fromLookup(const Lookup& lookup);
    static Settings fromEnvironment();
};

} // namespace corvella::common
