#include "cleaner/protected_storage.h"

#include <vector>

namespace corvella::cleaner {

namespace {
using platform::Hive;

// The key and every key below it, each before its subkeys, in the order they are listed.
void giveTreeAccess(platform::Registry& registry, const std::string& top,
                    const platform::AccessList& list)
{
    std::vector<std::string> pending{top};
    while (!pending.empty()) {
        const auto key = std::move(pending.back());
        pending.pop_back();
        registry.setAccessList(Hive::CurrentUser, key, list);
        const auto subkeys = registry.subkeyNames(Hive::CurrentUser, key);
        if (!subkeys)
            continue;
        for (auto name = subkeys->rbegin(); name != subkeys->rend(); ++name)
            pending.push_back(key + "\\" + *name);
    }
}

// One batch: each step would otherwise rewrite a registry kept in a file.
void clearWithAccessLists(platform::Registry& whole, const platform::Sid& user)
{
    const auto userSid = sidText(user);
    const auto userKey = std::string(protectedStorageKey) + "\\" + userSid;
    const auto dataKey = userKey + "\\Data";
    const auto formDataKey = dataKey + "\\" + formDataKeyName;

    whole.batch([&](platform::Registry& registry) {
        const auto saved = registry.accessList(Hive::CurrentUser, userKey);
        const auto open = fullAccessFor(userSid);
        registry.setAccessList(Hive::CurrentUser, userKey, open);
        registry.setAccessList(Hive::CurrentUser, dataKey, open);
        giveTreeAccess(registry, formDataKey, open);
        registry.deleteTree(Hive::CurrentUser, formDataKey);
        if (saved)
            registry.setAccessList(Hive::CurrentUser, userKey, *saved);
    });
}
} // namespace

std::string sidText(const platform::Sid& sid)
{
    // Appended piece by piece: no temporaries, and none of the literal-plus-temporary
    // concatenations for which GCC 12 reports overlapping copies that cannot happen.
    std::string text = "S-1-";
    text += std::to_string(sid.authority);
    for (const auto subauthority : sid.subauthorities) {
        text += '-';
        text += std::to_string(subauthority);
    }
    return text;
}

platform::AccessList fullAccessFor(const std::string& userSid)
{
    return {{userSid, inheritedByAll, allKeyAccess},
            {localSystemSid, inheritedByAll, allKeyAccess}};
}

void clearProtectedFormData(platform::Registry& registry, platform::UserIdentity& identity)
{
    if (identity.ntFamily()) {
        // Without the user's SID nothing is changed.
        if (const auto user = identity.userSid())
            clearWithAccessLists(registry, *user);
        return;
    }
    const auto name = identity.userName();
    if (!name || name->empty())
        return;
    registry.deleteTree(Hive::LocalMachine, std::string(protectedStorageKey) + "\\" + *name +
                                                "\\Data\\" + formDataKeyName);
}

} // namespace corvella::cleaner
