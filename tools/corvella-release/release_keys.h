#pragma once

#include "tool_failure.h"

#include <cstdint>
#include <string>

namespace corvella::tools {

// Makes a new Ed25519 key pair. The secret key goes into `secretFile` as hex on one line; the
// file must not exist yet and is created readable by its owner only. The public key comes back
// as 64 hex digits, the form the update public key setting takes.
Failure createSecretKey(const std::string& secretFile, std::string& publicKeyHex);

// What the manifest promises about a package, so that the updater can check it.
struct PackageSeal {
    std::uint64_t size = 0;
    std::string sha256Hex;
    std::string signatureHex; // Ed25519ph over the version preamble and the whole package
};

// Reads the package once and seals it, as released under `version`, with the secret key that
// `createSecretKey` wrote.
Failure sealPackage(const std::string& package, const std::string& version,
                    const std::string& secretFile, PackageSeal& seal);

} // namespace corvella::tools
