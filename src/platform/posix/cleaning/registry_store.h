#pragma once

#include "platform/registry.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvella::platform::posix {

// The registry stand-in's keys in memory, and their text form. Keys are kept flat by their
// full path, so neither a deep key nor a long file needs recursion.
class RegistryStore {
public:
    RegistryStore();

    // Nothing when the text is not a whole registry file of ours.
    static std::optional<RegistryStore> fromText(std::string_view text);
    std::string toText() const;

    bool setValue(Hive hive, std::string_view key, const std::string& name,
                  const std::string& data);
    bool deleteValue(Hive hive, std::string_view key, std::string_view name);
    bool deleteTree(Hive hive, std::string_view key);
    std::optional<std::vector<std::string>> subkeyNames(Hive hive, std::string_view key) const;
    std::optional<std::vector<std::string>> valueNames(Hive hive, std::string_view key) const;
    std::optional<AccessList> accessList(Hive hive, std::string_view key) const;
    bool setAccessList(Hive hive, std::string_view key, const AccessList& list);

private:
    struct Key {
        std::string path; // as first written
        AccessList access;
        std::vector<std::pair<std::string, std::string>> values;
    };

    Key& ensureKey(const std::string& path);
    Key* find(Hive hive, std::string_view key);
    const Key* find(Hive hive, std::string_view key) const;

    std::map<std::string, Key> keys_; // by full path in lower case
};

} // namespace corvella::platform::posix
