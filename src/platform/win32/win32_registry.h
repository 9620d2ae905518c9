#pragma once

#include "platform/registry.h"

namespace corvella::platform::win32 {

// The user's Windows registry. Values are written as strings (REG_SZ); access lists are read
// and written as the key's discretionary access list of access-allowed entries.
class Win32Registry final : public Registry {
public:
    bool setValue(Hive hive, const std::string& key, const std::string& name,
                  const std::string& data) override;
    bool deleteValue(Hive hive, const std::string& key, const std::string& name) override;
    bool deleteTree(Hive hive, const std::string& key) override;
    std::optional<std::vector<std::string>> subkeyNames(Hive hive, const std::string& key) override;
    std::optional<std::vector<std::string>> valueNames(Hive hive, const std::string& key) override;
    std::optional<AccessList> accessList(Hive hive, const std::string& key) override;
    bool setAccessList(Hive hive, const std::string& key, const AccessList& list) override;
};

} // namespace corvella::platform::win32
