#pragma once

// Keys and promises made in a test, as the release tool makes them for a real package.
#include "updater/package_verification.h"

#include <sodium.h>
#include <stdexcept>
#include <string>

namespace corvella::updater {

inline std::string hex(const unsigned char* bytes, std::size_t size)
{
    std::string text(2 * size + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, size);
    text.pop_back();
    return text;
}

struct KeyPair {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    KeyPair()
    {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium cannot start");
        crypto_sign_keypair(publicKey, secretKey);
    }
    std::string publicHex() const { return hex(publicKey, sizeof publicKey); }
};

// Signed in one piece, so that the verifier's block-wise reading is checked against it.
inline PackagePromise promiseFor(const std::string& bytes, const KeyPair& signer,
                                 const std::string& version = "1.0.0.7")
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, data, bytes.size());
    crypto_sign_state state;
    crypto_sign_init(&state);
    const std::string preamble = "Corvella update package\n" + version + "\n";
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(preamble.data()),
                       preamble.size());
    crypto_sign_update(&state, data, bytes.size());
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_final_create(&state, signature, nullptr, signer.secretKey);
    return {version, std::to_string(bytes.size()), hex(digest, sizeof digest),
            hex(signature, sizeof signature)};
}

} // namespace corvella::updater
