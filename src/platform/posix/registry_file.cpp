/*
 * Keeps a RegistryStore as text in one file and keeps no copy between calls. Each query loads and
 * parses the file and answers from that copy. Each change loads the store, applies one edit
 * through a RegistryStore method and writes the whole text back with writeFileAtomically.
 */
#include "platform/posix/registry_file.h"

#include "platform/posix/atomic_file.h"

namespace corvella::platform::posix {

RegistryStore RegistryFile::load() const
{
    const auto text = readWholeFile(path_);
    // When readWholeFile gives nothing, an empty store is returned and nothing is written.
    if (!text)
        return {};
    if (auto store = RegistryStore::fromText(*text))
        return std::move(*store);
    // Text that does not parse is overwritten with an empty store's text, so later loads parse
    // without error. Whatever the unparsable file held is lost.
    RegistryStore empty;
    writeFileAtomically(path_, empty.toText());
    return empty;
}

bool RegistryFile::change(const std::function<bool(RegistryStore&)>& makeChange)
{
    auto store = load();
    // && short-circuits, so a false from the edit leaves the file untouched. The result is false
    // if either the edit or the write fails.
    return makeChange(store) && writeFileAtomically(path_, store.toText());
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
    return load().subkeyNames(hive, key);
}

std::optional<std::vector<std::string>> RegistryFile::valueNames(Hive hive, const std::string& key)
{
    return load().valueNames(hive, key);
}

std::optional<AccessList> RegistryFile::accessList(Hive hive, const std::string& key)
{
    return load().accessList(hive, key);
}

bool RegistryFile::setAccessList(Hive hive, const std::string& key, const AccessList& list)
{
    return change([&](RegistryStore& store) { return store.setAccessList(hive, key, list); });
}

} // namespace corvella::platform::posix
