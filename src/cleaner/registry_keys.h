#pragma once

#include "platform/registry.h"

#include <string>
#include <vector>

namespace corvella::cleaner {

// Keys of the user's usage history, all in the current user's hive.
inline constexpr const char* telnetKey = "Software\\Microsoft\\Telnet";
inline constexpr const char* intelliFormsKey =
    "Software\\Microsoft\\Internet Explorer\\IntelliForms";
inline constexpr const char* typedUrlsKey = "Software\\Microsoft\\Internet Explorer\\TypedURLs";
inline constexpr const char* runMruKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";

// The Telnet client's remembered hosts: Machine, Service and TermType 1 to 8, a number at a
// time, then the last ones used.
std::vector<std::string> telnetValueNames();

// Deletes those values from the Telnet key in one batch; missing ones are simply not there.
void clearTelnetHistory(platform::Registry& registry);

} // namespace corvella::cleaner
