#pragma once

#include "platform/registry.h"
#include "platform/user_identity.h"

#include <string>

namespace corvella::cleaner {

inline constexpr const char* protectedStorageKey =
    "Software\\Microsoft\\Protected Storage System Provider";
// Below "<protected storage key>\<user>\Data": the browser's stored form entries.
inline constexpr const char* formDataKeyName = "e161255a-37c3-11d2-bcaa-00c04fd929db";

// Inheritance by subkeys and values, and all access to a key.
inline constexpr std::uint32_t inheritedByAll = 0x1 | 0x2;
inline constexpr std::uint32_t allKeyAccess = 0xF003F;
inline constexpr const char* localSystemSid = "S-1-5-18";

// "S-1-", the identifier authority, then each subauthority, all in decimal.
std::string sidText(const platform::Sid& sid);

// Full access, inherited below, for the user and then for the local system account.
platform::AccessList fullAccessFor(const std::string& userSid);

// Deletes the stored form data. Where keys carry access lists, the user's protected storage
// key is first opened to the user, the stored form data tree given full access, deleted, and
// the key's own list put back; its "Data" key keeps the new list. Elsewhere the data lies in
// the machine's hive under the user name.
void clearProtectedFormData(platform::Registry& registry, platform::UserIdentity& identity);

} // namespace corvella::cleaner
