/*
 * Keeps the registry in a text file with nothing cached between calls. Every request loads the
 * whole file into a RegistryStore. Reads answer from that copy; changes alter it and write it back
 * with writeFileAtomically only when the change took effect. batch runs many steps on one loaded
 * store through StoreRegistry, which records whether any step changed something, and writes once
 * at the end.
 */
#include "platform/posix/cleaning/registry_file.h"

#include "platform/posix/atomic_file.h"

namespace corvella::platform::posix {

namespace {
// The registry in memory for the steps of a batch, noting whether any changed it.
class StoreRegistry final : public Registry {
public:
    // Holds a reference to the store that batch loaded, so it must not outlive that call.
    explicit StoreRegistry(RegistryStore& store) : store_(store) {}

    bool setValue(Hive hive, const std::string& key, const std::string& name,
                  const std::string& data) override
    {
        return noted(store_.setValue(hive, key, name, data));
    }
    bool deleteValue(Hive hive, const std::string& key, const std::string& name) override
    {
        return noted(store_.deleteValue(hive, key, name));
    }
    bool deleteTree(Hive hive, const std::string& key) override
    {
        return noted(store_.deleteTree(hive, key));
    }
    std::optional<std::vector<std::string>> subkeyNames(Hive hive, const std::string& key) override
    {
        return store_.subkeyNames(hive, key);
    }
    std::optional<std::vector<std::string>> valueNames(Hive hive, const std::string& key) override
    {
        return store_.valueNames(hive, key);
    }
    std::optional<AccessList> accessList(Hive hive, const std::string& key) override
    {
        return store_.accessList(hive, key);
    }
    bool setAccessList(Hive hive, const std::string& key, const AccessList& list) override
    {
        return noted(store_.setAccessList(hive, key, list));
    }

    bool changed() const { return changed_; }

private:
    // Once any change succeeds, the flag stays set. Read-only calls never touch it, so a batch of
    // reads writes nothing.
    bool noted(bool made)
    {
        changed_ = changed_ || made;
        return made;
    }

    RegistryStore& store_;
    bool changed_ = false;
};
} // namespace

std::optional<RegistryStore> RegistryFile::load() const
{
    // An empty path, from ProfileFolders having no state folder, means no registry at all.
    if (path_.empty())
        return std::nullopt;
    const auto file = readWholeFile(path_);
    switch (file.outcome) {
    // A missing file is not created here; it first appears when a change is saved.
    case FileContent::Outcome::Missing: return RegistryStore();
    case FileContent::Outcome::Unreadable: return std::nullopt;
    case FileContent::Outcome::Read: break;
    }
    if (auto store = RegistryStore::fromText(file.bytes))
        return store;
    // Unparsable text is replaced by an empty registry file. The write's result is not checked,
    // and the empty store is returned either way.
    RegistryStore empty;
    writeFileAtomically(path_, empty.toText());
    return empty;
}

bool RegistryFile::change(const std::function<bool(RegistryStore&)>& makeChange)
{
    auto store = load();
    // When makeChange reports no change, nothing is written. When the write fails, the result is
    // false and the altered in-memory copy is dropped.
    return store && makeChange(*store) && writeFileAtomically(path_, store->toText());
}

void RegistryFile::batch(const std::function<void(Registry&)>& steps)
{
    auto store = load();
    // Without a registry, the steps never run.
    if (!store)
        return;
    StoreRegistry inMemory(*store);
    steps(inMemory);
    if (inMemory.changed())
        writeFileAtomically(path_, store->toText());
}

bool RegistryFile::setValue(Hive hive, const std::string& key, const std::string& name,
                            const std::string& data)
{
    return change([&](RegistryStore& store) { return store.setValue(hive, key, name, data); });
}

bool RegistryFile::deleteValue(Hive hive, const std::string& key, const std::string& name)
{
    return change([&](RegistryStore& store) { return store.deleteValue(hive, key, name); });
}

bool RegistryFile::deleteTree(Hive hive, const std::string& key)
{
    return change([&](RegistryStore& store) { return store.deleteTree(hive, key); });
}

std::optional<std::vector<std::string>> RegistryFile::subkeyNames(Hive hive, const std::string& key)
{
    // Each read loads the file again, so it sees changes saved by other programs since the last
    // call.
    const auto store = load();
    return store ? store->subkeyNames(hive, key) : std::nullopt;
}

std::optional<std::vector<std::string>> RegistryFile::valueNames(Hive hive, const std::string& key)
{
    const auto store = load();
    return store ? store->valueNames(hive, key) : std::nullopt;
}

std::optional<AccessList> RegistryFile::accessList(Hive hive, const std::string& key)
{
    const auto store = load();
    return store ? store->accessList(hive, key) : std::nullopt;
}

bool RegistryFile::setAccessList(Hive hive, const std::string& key, const AccessList& list)
{
    return change([&](RegistryStore& store) { return store.setAccessList(hive, key, list); });
}

} // namespace corvella::platform::posix
