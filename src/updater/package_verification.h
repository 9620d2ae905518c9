#pragma once

#include "updatecheck/package_promise.h"

#include <cstdint>
#include <string>

namespace corvella::updater {

using updatecheck::PackagePromise;

enum class PackageVerdict {
    Verified,
    NoPublicKey,    // the public key setting is empty or malformed: nothing can verify
    NoPromise,      // the manifest gives no size, digest or signature
    Unreadable,     // the downloaded file is missing or cannot be read
    SizeMismatch,   // e.g. an incomplete download
    DigestMismatch, // the bytes are not the ones the manifest names
    BadSignature,   // signed by another key, or not signed at all
};

// Checks the file against the promise and the public key (64 hex digits), streaming it.
PackageVerdict verifyPackage(const std::string& file, const PackagePromise& promise,
                             const std::string& publicKeyHex);

// Whether the package could be verified at all, before it is downloaded: NoPublicKey,
// NoPromise, or Verified when both the key and the promise are there and well formed.
PackageVerdict verifiability(const PackagePromise& promise, const std::string& publicKeyHex);

// The text the user is shown when the verdict is not Verified.
std::string verdictMessage(PackageVerdict verdict);

} // namespace corvella::updater
