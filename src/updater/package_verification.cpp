/*
 * Decides whether a downloaded update package may be installed, and words the refusal when it may
 * not. verifyPackage checks from cheapest to costliest: key and promise parsing, then the size on
 * disk, then one read of the file. That read yields a size, a digest and a signing state, which
 * are compared with the promise and verified against the key. verifiability runs only the parsing
 * checks, so a download can be refused before it starts.
 */
#include "updater/package_verification.h"

#include "common/file_paths.h"
#include "updatecheck/package_pass.h"
#include "updatecheck/package_promise.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <optional>
#include <sodium.h>

namespace corvella::updater {

PackageVerdict verifyPackage(const std::string& file, const PackagePromise& promise,
                             const std::string& publicKeyHex)
{
    // Safe to call every time: libsodium initialises once and guards that itself.
    if (sodium_init() < 0)
        return PackageVerdict::BadSignature;
    const auto publicKey = updatecheck::readPublicKey(publicKeyHex);
    if (!publicKey)
        return PackageVerdict::NoPublicKey;
    const auto promised = updatecheck::readPromise(promise);
    if (!promised)
        return PackageVerdict::NoPromise;

    // The size settles a cut-off download without reading a byte.
    std::error_code error;
    if (!std::filesystem::is_regular_file(common::pathFromUtf8(file), error))
        return PackageVerdict::Unreadable;
    const auto size = std::filesystem::file_size(common::pathFromUtf8(file), error);
    if (error)
        return PackageVerdict::Unreadable;
    if (size != promised->size)
        return PackageVerdict::SizeMismatch;

    auto reading = updatecheck::readPackagePass(file, promise.version);
    if (!reading)
        return PackageVerdict::Unreadable;
    // The read's own byte count is checked too, because the earlier size came from the directory
    // entry, not from the bytes read.
    if (reading->size != promised->size)
        return PackageVerdict::SizeMismatch;
    // sodium_memcmp takes the same time wherever the bytes differ.
    if (sodium_memcmp(reading->sha256.data(), promised->digest.data(), reading->sha256.size()) != 0)
        return PackageVerdict::DigestMismatch;
    // Finishes the multi-part verification over everything the read fed into the signing state.
    if (crypto_sign_final_verify(&reading->signing, promised->signature.data(),
                                 publicKey->data()) != 0)
        return PackageVerdict::BadSignature;
    return PackageVerdict::Verified;
}

PackageVerdict verifiability(const PackagePromise& promise, const std::string& publicKeyHex)
{
    // Here a failed library start-up counts as NoPublicKey, not BadSignature as in verifyPackage.
    if (sodium_init() < 0 || !updatecheck::readPublicKey(publicKeyHex))
        return PackageVerdict::NoPublicKey;
    if (!updatecheck::readPromise(promise))
        return PackageVerdict::NoPromise;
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
    // Reached only for a verdict outside the enum.
    return refusal("原因不明");
}

} // namespace corvella::updater
