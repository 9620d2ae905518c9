#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <sodium.h>
#include <string>
#include <string_view>

namespace corvella::updatecheck {

// What the signature covers before the package bytes: the version the package is released as.
// A package signed for one version cannot be offered as another, so an old release cannot be
// passed off as the newest.
std::string packageSignaturePreamble(std::string_view version);

// One read of a package feeds its SHA-256 and the Ed25519ph state over the preamble and the
// bytes. The release tool signs that state and the updater checks it, so the two always agree on
// what a signature covers.
struct PackagePass {
    std::uint64_t size = 0;
    std::array<unsigned char, crypto_hash_sha256_BYTES> sha256{};
    crypto_sign_state signing{};
};

// Nothing for a file that cannot be opened or read to its end. libsodium must have started.
std::optional<PackagePass> readPackagePass(const std::string& file, std::string_view version);

} // namespace corvella::updatecheck
