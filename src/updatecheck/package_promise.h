#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <sodium.h>
#include <string>
#include <string_view>

namespace corvella::updatecheck {

// What the manifest promises about the package, as its texts stand.
struct PackagePromise {
    std::string version;      // the version the package is released as; signed with it
    std::string size;         // decimal bytes, as in the manifest
    std::string sha256Hex;    // 64 hexadecimal digits
    std::string signatureHex; // Ed25519ph over the version preamble and the package, 128 hex
};

// The promise read from the version entry of a manifest body.
PackagePromise manifestPromise(std::string_view manifest);

using PublicKey = std::array<unsigned char, crypto_sign_PUBLICKEYBYTES>;
using Digest = std::array<unsigned char, crypto_hash_sha256_BYTES>;
using Signature = std::array<unsigned char, crypto_sign_BYTES>;

struct ReadPromise {
    std::uint64_t size;
    Digest digest;
    Signature signature;
};

// Nothing unless size, digest and signature are all there and well formed.
std::optional<ReadPromise> readPromise(const PackagePromise& promise);
// Nothing for a key that is not 64 hex digits or no point of the curve: it could never have
// signed anything. libsodium must have started.
std::optional<PublicKey> readPublicKey(const std::string& hex);

// Whether this build could verify the package the manifest describes: without a key or without
// the promise, a download could only ever be refused, so there is nothing to offer.
bool canVerify(const PackagePromise& promise, const std::string& publicKeyHex);

} // namespace corvella::updatecheck
