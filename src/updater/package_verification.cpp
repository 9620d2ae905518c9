#include "updater/package_verification.h"

#include "updatecheck/package_pass.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <optional>
#include <sodium.h>

namespace corvella::updater {

namespace {

using PublicKey = std::array<unsigned char, crypto_sign_PUBLICKEYBYTES>;
using Digest = std::array<unsigned char, crypto_hash_sha256_BYTES>;
using Signature = std::array<unsigned char, crypto_sign_BYTES>;

// Exactly two hex digits a byte, either case, nothing around them.
template <std::size_t Size>
std::optional<std::array<unsigned char, Size>> parseHex(const std::string& hex)
{
    std::array<unsigned char, Size> bytes{};
    std::size_t length = 0;
    const char* end = nullptr;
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
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return size;
}

struct Promise {
    std::uint64_t size;
    Digest digest;
    Signature signature;
};

std::optional<Promise> readPromise(const PackagePromise& promise)
{
    const auto size = parseSize(promise.size);
    const auto digest = parseHex<crypto_hash_sha256_BYTES>(promise.sha256Hex);
    const auto signature = parseHex<crypto_sign_BYTES>(promise.signatureHex);
    if (!size || !digest || !signature)
        return std::nullopt;
    return Promise{*size, *digest, *signature};
}

// A key that is no point of the curve could never have signed anything; it is a broken
// setting, not a forged package.
std::optional<PublicKey> readPublicKey(const std::string& hex)
{
    const auto key = parseHex<crypto_sign_PUBLICKEYBYTES>(hex);
    if (!key || crypto_core_ed25519_is_valid_point(key->data()) != 1)
        return std::nullopt;
    return key;
}

} // namespace

PackageVerdict verifyPackage(const std::string& file, const PackagePromise& promise,
                             const std::string& publicKeyHex)
{
    // Safe to call every time: libsodium initialises once and guards that itself.
    if (sodium_init() < 0)
        return PackageVerdict::BadSignature;
    const auto publicKey = readPublicKey(publicKeyHex);
    if (!publicKey)
        return PackageVerdict::NoPublicKey;
    const auto promised = readPromise(promise);
    if (!promised)
        return PackageVerdict::NoPromise;

    // The size settles a cut-off download without reading a byte.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return PackageVerdict::Unreadable;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return PackageVerdict::Unreadable;
    if (size != promised->size)
        return PackageVerdict::SizeMismatch;

    auto reading = updatecheck::readPackagePass(file, promise.version);
    if (!reading)
        return PackageVerdict::Unreadable;
    if (reading->size != promised->size)
        return PackageVerdict::SizeMismatch;
    if (sodium_memcmp(reading->sha256.data(), promised->digest.data(), reading->sha256.size()) != 0)
        return PackageVerdict::DigestMismatch;
    if (crypto_sign_final_verify(&reading->signing, promised->signature.data(),
                                 publicKey->data()) != 0)
        return PackageVerdict::BadSignature;
    return PackageVerdict::Verified;
}

std::string verdictMessage(PackageVerdict verdict)
{
    const auto refusal = [](const char* cause) {
        return std::string("升级包校验失败：") + cause + "，未安装任何文件，原版本保持不变。";
    };
    switch (verdict) {
    case PackageVerdict::Verified: return {};
    case PackageVerdict::NoPublicKey:
        return refusal("本程序没有配置有效的升级签名公钥，无法确认升级包的来源");
    case PackageVerdict::NoPromise:
        return refusal("服务器上的版本信息缺少升级包的大小、校验码或签名");
    case PackageVerdict::Unreadable: return refusal("下载的升级包不存在或无法读取");
    case PackageVerdict::SizeMismatch:
        return refusal("升级包的大小与版本信息不符，可能没有下载完整");
    case PackageVerdict::DigestMismatch:
        return refusal("升级包的校验码与版本信息不符，文件已损坏或被改动");
    case PackageVerdict::BadSignature: return refusal("升级包的签名无效，它不是由软件发布者签署的");
    }
    return refusal("原因不明");
}

} // namespace corvella::updater
