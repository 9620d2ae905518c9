/*
 * Makes and reads the Ed25519 signing keys for releases and seals a package with them, all through
 * libsodium. `createSecretKey` writes a fresh key pair's 64-byte secret half as one hex line and
 * hands back the public half. `sealPackage` reads that file back through `readSecretKey` and
 * finishes the package's Ed25519ph signature with it. Each entry point calls `startSodium` before
 * any other libsodium call, and each holds the key in a `SecretKey` so that it is wiped on every
 * return path.
 */
#include "release_keys.h"

#include "common/file_paths.h"
#include "updatecheck/package_pass.h"

#include <QFile>

#include <array>
#include <filesystem>
#include <fstream>
#include <sodium.h>

namespace corvella::tools {

namespace {

// Wiped when it goes, so the key does not linger in freed memory.
struct SecretKey {
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> bytes{};
    SecretKey() = default;
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;
    ~SecretKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

std::string toHex(const unsigned char* bytes, std::size_t size)
{
    // `sodium_bin2hex` needs room for its terminating zero: 32 bytes take a 65-character buffer,
    // and the `pop_back` leaves the 64 digits.
    std::string text(2 * size + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, size);
    text.pop_back();
    return text;
}

Failure startSodium()
{
    if (sodium_init() < 0)
        return "libsodium cannot start";
    return std::nullopt;
}

// The file holds the seed followed by the public key; a key whose halves do not belong together
// would sign packages that never verify, so it is refused here rather than found out later.
Failure readSecretKey(const std::string& file, SecretKey& key)
{
    std::ifstream stream(common::pathFromUtf8(file), std::ios::binary);
    if (!stream)
        return "cannot read the secret key " + file;
    std::string hex;
    std::getline(stream, hex);
    // `getline` has consumed the first line break, so anything after it is refused, even an empty
    // second line; a file with no final break still passes.
    const bool oneLine = stream.peek() == std::ifstream::traits_type::eof();
    std::size_t length = 0;
    const char* end = nullptr;
    // Exactly 128 digits for the 64 bytes, with no separators allowed (`nullptr` ignore list), and
    // `end` must reach the last digit so that no trailing character is silently skipped.
    const bool parsed = oneLine && hex.size() == 2 * key.bytes.size() &&
                        sodium_hex2bin(key.bytes.data(), key.bytes.size(), hex.data(), hex.size(),
                                       nullptr, &length, &end) == 0 &&
                        end == hex.data() + hex.size();
    sodium_memzero(hex.data(), hex.size());

    SecretKey rebuilt;
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    // `crypto_sign_seed_keypair` rebuilds a whole secret key from the first 32 bytes, the seed; if
    // the stored public half differs from the rebuilt one, the comparison fails. On failure `key`
    // may hold partial bytes, which its destructor still wipes.
    if (!parsed ||
        crypto_sign_seed_keypair(publicKey.data(), rebuilt.bytes.data(), key.bytes.data()) != 0 ||
        sodium_memcmp(rebuilt.bytes.data(), key.bytes.data(), key.bytes.size()) != 0)
        return file + " is not a secret key written by corvella-release keygen";
    return std::nullopt;
}

} // namespace

Failure createSecretKey(const std::string& secretFile, std::string& publicKeyHex)
{
    if (Failure failure = startSodium())
        return failure;
    std::error_code error;
    // `symlink_status` also counts a link that points nowhere as existing; the `NewOnly` open
    // below refuses an existing file as well.
    if (std::filesystem::exists(
            std::filesystem::symlink_status(common::pathFromUtf8(secretFile), error)))
        return secretFile + " already exists; a secret key is never overwritten";

    SecretKey key;
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    // The seed is random, so each call makes a different pair.
    crypto_sign_keypair(publicKey.data(), key.bytes.data());

    // Created with its final mode in one step: the key is never readable by others, not even
    // for a moment.
    QFile file(QString::fromStdString(secretFile));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return "cannot create " + secretFile;
    std::string line = toHex(key.bytes.data(), key.bytes.size()) + '\n';
    // Succeeds only when every byte went out and the flush succeeded; the hex copy of the key is
    // wiped right after, whatever the result.
    const bool written = file.write(line.data(), static_cast<qint64>(line.size())) ==
                             static_cast<qint64>(line.size()) &&
                         file.flush();
    sodium_memzero(line.data(), line.size());
    file.close();
    if (!written) {
        // Removing the partial file lets a later keygen run, which would otherwise stop at the
        // existence check.
        file.remove();
        return "cannot write " + secretFile;
    }
    // Set only on success, so the caller never prints a public key whose secret half was not
    // stored.
    publicKeyHex = toHex(publicKey.data(), publicKey.size());
    return std::nullopt;
}

Failure sealPackage(const std::string& package, const std::string& version,
                    const std::string& secretFile, PackageSeal& seal)
{
    if (Failure failure = startSodium())
        return failure;
    // The key is checked before the package, so a wrong key file fails without reading the
    // package.
    SecretKey key;
    if (Failure failure = readSecretKey(secretFile, key))
        return failure;
    std::error_code error;
    if (!std::filesystem::is_regular_file(common::pathFromUtf8(package), error))
        return "cannot read the package " + package;
    auto pass = updatecheck::readPackagePass(package, version);
    if (!pass)
        return "cannot read the package " + package;

    std::array<unsigned char, crypto_sign_BYTES> signature{};
    // Only finishes the signature; the signing state was filled in by `readPackagePass` with the
    // given version. The 64-byte signature becomes 128 hex digits.
    crypto_sign_final_create(&pass->signing, signature.data(), nullptr, key.bytes.data());
    seal = {pass->size, toHex(pass->sha256.data(), pass->sha256.size()),
            toHex(signature.data(), signature.size())};
    return std::nullopt;
}

} // namespace corvella::tools
