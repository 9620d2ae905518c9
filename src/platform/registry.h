#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvella::platform {

enum class Hive { CurrentUser, LocalMachine };

// One access-allowed entry of a key's discretionary access list.
struct AccessEntry {
    std::string sid; // standard text form, "S-1-5-18"
    std::uint32_t inheritance = 0;
    std::uint32_t mask = 0;

    bool operator==(const AccessEntry&) const = default;
};
using AccessList = std::vector<AccessEntry>;

// The user's registry. Key paths are relative to the hive, parts separated by a backslash;
// key and value names compare without regard to case. Every change answers whether it was
// made; a missing key or value is simply not there to change.
class Registry {
public:
    virtual ~Registry() = default;
    // Creates the key and those above it as needed.
    virtual bool setValue(Hive hive, const std::string& key, const std::string& name,
                          const std::string& data) = 0;
    virtual bool deleteValue(Hive hive, const std::string& key, const std::string& name) = 0;
    // The key with all its subkeys and values.
    virtual bool deleteTree(Hive hive, const std::string& key) = 0;
    // Nothing when the key does not exist.
    virtual std::optional<std::vector<std::string>> subkeyNames(Hive hive,
                                                                const std::string& key) = 0;
    virtual std::optional<std::vector<std::string>> valueNames(Hive hive,
                                                               const std::string& key) = 0;
    virtual std::optional<AccessList> accessList(Hive hive, const std::string& key) = 0;
    virtual bool setAccessList(Hive hive, const std::string& key, const AccessList& list) = 0;

    // Runs the steps against the registry as one piece of work: a registry kept in a file is
    // read once before and written once after, and each step sees what the earlier ones did.
    // Should that last write fail, none of the changes stays, whatever the steps were told.
    virtual void batch(const std::function<void(Registry&)>& steps) { steps(*this); }
};

} // namespace corvella::platform
