#pragma once

#include "updater/package_verification.h"

#include <string>
#include <vector>

namespace corvella::platform {
class HttpFetcher;
class Prompter;
} // namespace corvella::platform
namespace corvella::common {
struct RunLocation;
struct Settings;
} // namespace corvella::common

namespace corvella::updater {

inline constexpr const char* refusedCommandLineMessage = "程序调用参数错误！";

// What the updater learns before its progress window opens.
struct UpdaterStart {
    bool proceed = false; // false: the updater has said why and ends
    // With proceed false: the user left the launcher to update it, so it comes back; only a
    // refused command line (no launcher asked for this) ends without it.
    bool startProgramAgain = false;
    std::string packageUrl; // blanks removed at both ends
    PackagePromise promise; // what the manifest says the package must be
};

// Reads the manifest URL from the address store, fetches the manifest, takes the package's
// address and promise from it, then checks the arguments (program name first), that the
// manifest was reached and names a package, that the manifest's version is newer than the one
// update.ini records, and that this build can verify the package (a public key, and the
// manifest's size, digest and signature), all before a byte is downloaded. The network is
// reached only once the address store has been read; the arguments are checked only after the
// manifest was fetched.
UpdaterStart prepareUpdater(const common::RunLocation& location, const common::Settings& settings,
                            platform::HttpFetcher& http, platform::Prompter& prompter,
                            const std::vector<std::string>& arguments);

} // namespace corvella::updater
