#pragma once

#include "platform/posix/cleaning/registry_store.h"
#include "platform/registry.h"

#include <functional>
#include <optional>
#include <string>

namespace corvella::platform::posix {

// The registry stand-in: a text file of ours, read for every request and replaced in one
// step after every change or batch, so several programs may share it. A missing file is an
// empty registry; a file that is not a whole registry file is taken as an empty registry and
// rewritten as one. A file that cannot be read at all is never replaced: then, as without a
// path, there is no registry and nothing changes.
class RegistryFile final : public Registry {
public:
    explicit RegistryFile(std::string path) : path_(std::move(path)) {}

    bool setValue(Hive hive, const std::string& key, const std::string& name,
                  const std::string& data) override;
    bool deleteValue(Hive hive, const std::string& key, const std::string& name) override;
    bool deleteTree(Hive hive, const std::string& key) override;
    std::optional<std::vector<std::string>> subkeyNames(Hive hive, const std::string& key) override;
    std::optional<std::vector<std::string>> valueNames(Hive hive, const std::string& key) override;
    std::optional<AccessList> accessList(Hive hive, const std::string& key) override;
    bool setAccessList(Hive hive, const std::string& key, const AccessList& list) override;
    void batch(const std::function<void(Registry&)>& steps) override;

    const std::string& path() const { return path_; }

private:
    std::optional<RegistryStore> load() const;
    // Saves the store when the change was made; a change that cannot be saved was not made.
    bool change(const std::function<bool(RegistryStore&)>& makeChange);

    std::string path_;
};

} // namespace corvella::platform::posix
