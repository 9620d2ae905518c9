/*
 * Builds the Telnet client's remembered-host value names and deletes them from the current user's
 * Telnet key inside one registry batch.
 */
#include "cleaner/registry_keys.h"

namespace corvella::cleaner {

std::vector<std::string> telnetValueNames()
{
    std::vector<std::string> names;
    // Yields Machine1, Service1, TermType1, Machine2 and so on: 24 numbered names, then three Last
    // ones.
    for (int i = 1; i <= 8; ++i)
        for (const char* kind : {"Machine", "Service", "TermType"})
            names.push_back(kind + std::to_string(i));
    for (const char* last : {"LastMachine", "LastService", "LastTermType"})
        names.emplace_back(last);
    return names;
}

void clearTelnetHistory(platform::Registry& whole)
{
    whole.batch([](platform::Registry& registry) {
        for (const auto& name : telnetValueNames())
            registry.deleteValue(platform::Hive::CurrentUser, telnetKey, name);
    });
}

} // namespace corvella::cleaner
