/*
 * Turns the manifest's texts about a package into checked binary values: the size as a decimal
 * number, and the digest, signature and key as fixed-length hex. Any malformed field makes the
 * whole result nothing, and canVerify only checks that everything parses, without touching the
 * package.
 */
#include "updatecheck/package_promise.h"

#include "updatecheck/manifest.h"

#include <charconv>

namespace corvella::updatecheck {

namespace {

// Exactly two hex digits a byte, either case, nothing around them.
template <std::size_t Size>
std::optional<std::array<unsigned char, Size>> parseHex(const std::string& hex)
{
    std::array<unsigned char, Size> bytes{};
    std::size_t length = 0;
    const char* end = nullptr;
    // The size test requires exactly two digits a byte; a non-hex character stops decoding early,
    // leaving length or end short, and with no ignore set no separators are skipped.
    if (hex.size() != 2 * Size ||
        sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length,
                       &end) != 0 ||
        length != Size || end != hex.data() + hex.size())
        return std::nullopt;
    return bytes;
}

std::optional<std::uint64_t> parseSize(const std::string& text)
{
    std::uint64_t size = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, size);
    // A sign, a space or trailing text such as "12 bytes" is refused, as is a number beyond 64
    // bits.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return size;
}

} // namespace

PackagePromise manifestPromise(std::string_view manifest)
{
    const auto value = [manifest](const char* attribute) {
        return manifestValue(manifest, versionInfoPath, attribute);
    };
    return {value(versionAttribute), value(packageSizeAttribute), value(packageSha256Attribute),
            value(packageSignatureAttribute)};
}

std::optional<ReadPromise> readPromise(const PackagePromise& promise)
{
    const auto size = parseSize(promise.size);
    const auto digest = parseHex<crypto_hash_sha256_BYTES>(promise.sha256Hex);
    const auto signature = parseHex<crypto_sign_BYTES>(promise.signatureHex);
    if (!size || !digest || !signature)
        return std::nullopt;
    return ReadPromise{*size, *digest, *signature};
}

std::optional<PublicKey> readPublicKey(const std::string& hex)
{
    const auto key = parseHex<crypto_sign_PUBLICKEYBYTES>(hex);
    if (!key || crypto_core_ed25519_is_valid_point(key->data()) != 1)
        return std::nullopt;
    return key;
}

bool canVerify(const PackagePromise& promise, const std::string& publicKeyHex)
{
    // sodium_init comes first because readPublicKey needs libsodium started; it returns 1 when
    // already started, which passes.
    return sodium_init() >= 0 && readPublicKey(publicKeyHex) && readPromise(promise);
}

} // namespace corvella::updatecheck
