#pragma once

#include <cstdint>
#include <string>

namespace corvella::updater {

// What the manifest promises about the package.
struct PackagePromise {
    std::string version;      // the version the package is released as; signed with it
    std::string size;         // decimal bytes, as in the manifest
    std::string sha256Hex;    // 64 hexadecimal digits
    std::string signatureHex; // Ed25519ph over the version preamble and the package, 128 hex
};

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

// The text the user is shown when the verdict is not Verified.
std::string verdictMessage(PackageVerdict verdict);

} // namespace corvella::updater
