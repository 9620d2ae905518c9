/*
 * Reads a package once, a block at a time, into both a SHA-256 state and an Ed25519ph state that
 * already holds the version preamble, counting its bytes. The signing state is returned without
 * being finalised, so the caller can sign it or check a signature against it.
 */
#include "updatecheck/package_pass.h"

#include "common/file_paths.h"

#include <fstream>
#include <vector>

namespace corvella::updatecheck {

namespace {

// Packages run to hundreds of megabytes; they are read a block at a time, never held whole.
constexpr std::size_t blockSize = 256 * 1024;

} // namespace

std::string packageSignaturePreamble(std::string_view version)
{
    return "Corvella update package\n" + std::string(version) + "\n";
}

std::optional<PackagePass> readPackagePass(const std::string& file, std::string_view version)
{
    std::ifstream stream(common::pathFromUtf8(file), std::ios::binary);
    if (!stream)
        return std::nullopt;
    PackagePass pass;
    crypto_hash_sha256_state hashing;
    crypto_hash_sha256_init(&hashing);
    crypto_sign_init(&pass.signing);
    const std::string preamble = packageSignaturePreamble(version);
    crypto_sign_update(&pass.signing, reinterpret_cast<const unsigned char*>(preamble.data()),
                       preamble.size());
    std::vector<char> block(blockSize);
    // The last read is short and sets fail, but gcount still holds its bytes: a 300 KiB file feeds
    // 256 KiB, then 44 KiB.
    while (stream.read(block.data(), static_cast<std::streamsize>(block.size())) ||
           stream.gcount() > 0) {
        const auto count = static_cast<std::size_t>(stream.gcount());
        const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
        crypto_hash_sha256_update(&hashing, bytes, count);
        crypto_sign_update(&pass.signing, bytes, count);
        pass.size += count;
    }
    // Reaching the end sets fail too, so only bad marks a read error.
    if (stream.bad())
        return std::nullopt;
    crypto_hash_sha256_final(&hashing, pass.sha256.data());
    return pass;
}

} // namespace corvella::updatecheck
