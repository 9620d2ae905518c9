// Verification of a downloaded package against the manifest's promise and the public key.
#include "support/temp_folder.h"
#include "updater/package_verification.h"
#include "updater/signed_package.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sodium.h>

namespace corvella::updater {
namespace {

// Returns a copy with each ASCII letter upper-cased; the cast to unsigned char keeps std::toupper
// defined for bytes above 0x7F. Used to show that hex text is accepted in either case.
std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// What one case hands to the verifier; each case starts from a good package and spoils it.
struct Check {
    // Path returned by the temp folder's write; some cases point it at a missing file or at the
    // folder itself.
    std::string file;
    // Starts as maker's promise for the good package: version, size, SHA-256 and signature, all as
    // text.
    PackagePromise promise;
    // Hex text of the public key the verifier is given.
    std::string publicKey;
};

// One named case: how to spoil a good Check, and the verdict that spoiled Check must get.
struct Spoiler {
    const char* name;
    std::function<void(Check&, const corvella::testing::TempFolder&)> spoil;
    PackageVerdict expected;
};

class PackageVerificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // sodium_init returns 0 on first start and 1 when already started, so only a negative
        // value is a failure.
        ASSERT_GE(sodium_init(), 0);
        // Several read blocks long, with a part-block at the end.
        package.resize(700001);
        // Random contents make the digest and signature differ on every run, so nothing can pass
        // by matching fixed values.
        randombytes_buf(package.data(), package.size());
    }

    corvella::testing::TempFolder folder;
    std::string package;
    // Signs every good promise; its public key is the one the verifier expects.
    KeyPair maker;
    // An unrelated key pair for the wrong-signer cases.
    KeyPair stranger;
};

TEST_F(PackageVerificationTest, GivesTheVerdictThatNamesWhatIsWrong)
{
    // Writes under the same name as the good package, so the spoiled bytes replace it in place.
    const auto rewrite = [](Check& check, const corvella::testing::TempFolder& folder,
                            const std::string& bytes) {
        check.file = folder.write("temp.zip", bytes);
    };
    // Local references let the [&] lambdas below reach the fixture's members without capturing
    // this.
    const std::string& original = package;
    const KeyPair& other = stranger;
    const std::vector<Spoiler> spoilers = {
        {"good", [](Check&, auto&) {}, PackageVerdict::Verified},
        {"upper-case hex everywhere",
         [](Check& check, auto&) {
             check.publicKey = upper(check.publicKey);
             check.promise.sha256Hex = upper(check.promise.sha256Hex);
             check.promise.signatureHex = upper(check.promise.signatureHex);
         },
         PackageVerdict::Verified},
        {"tampered byte",
         [&](Check& check, auto& folder) {
             std::string bytes = original;
             // Flips the lowest bit of the middle byte, index 350000 of 700001, so the size still
             // matches and only the digest can catch it.
             bytes[bytes.size() / 2] ^= 0x01;
             rewrite(check, folder, bytes);
         },
         PackageVerdict::DigestMismatch},
        {"tampered byte, digest in the manifest changed to match",
         [&](Check& check, auto& folder) {
             std::string bytes = original;
             bytes[bytes.size() / 2] ^= 0x01;
             rewrite(check, folder, bytes);
             // Only the digest is taken from this promise; the signature is still maker's over the
             // untouched bytes, so the digest check passes and the signature check must refuse.
             check.promise.sha256Hex = promiseFor(bytes, other).sha256Hex;
         },
         PackageVerdict::BadSignature},
        {"truncated",
         [&](Check& check, auto& folder) {
             // 700000 bytes against a promised 700001, so the size check must refuse before any
             // digest is compared.
             rewrite(check, folder, original.substr(0, original.size() - 1));
         },
         PackageVerdict::SizeMismatch},
        {"empty file", [&](Check& check, auto& folder) { rewrite(check, folder, ""); },
         PackageVerdict::SizeMismatch},
        {"signed by another key",
         [&](Check& check, auto&) { check.promise = promiseFor(original, other); },
         PackageVerdict::BadSignature},
        {"signed for another version",
         [](Check& check, auto&) { check.promise.version = "9.9.9.9"; },
         PackageVerdict::BadSignature},
        {"no signature", [](Check& check, auto&) { check.promise.signatureHex.clear(); },
         PackageVerdict::NoPromise},
        {"no size", [](Check& check, auto&) { check.promise.size.clear(); },
         PackageVerdict::NoPromise},
        {"size with a sign",
         [](Check& check, auto&) {
             // Turns "700001" into "+700001"; the expected NoPromise shows that a size with a sign
             // is not read as a number.
             check.promise.size = std::string("+").append(check.promise.size);
         },
         PackageVerdict::NoPromise},
        {"digest one digit short", [](Check& check, auto&) { check.promise.sha256Hex.pop_back(); },
         PackageVerdict::NoPromise},
        {"signature with a non-hex digit",
         [](Check& check, auto&) { check.promise.signatureHex[5] = 'g'; },
         PackageVerdict::NoPromise},
        {"empty key", [](Check& check, auto&) { check.publicKey.clear(); },
         PackageVerdict::NoPublicKey},
        {"key one digit too long", [](Check& check, auto&) { check.publicKey += "0"; },
         PackageVerdict::NoPublicKey},
        {"key with a blank", [](Check& check, auto&) { check.publicKey[0] = ' '; },
         PackageVerdict::NoPublicKey},
        {"key that is no curve point",
         [](Check& check, auto&) { check.publicKey = std::string(64, '0'); },
         PackageVerdict::NoPublicKey},
        {"missing file", [](Check& check, auto& folder) { check.file = folder.file("gone.zip"); },
         PackageVerdict::Unreadable},
        {"folder in place of the file",
         [](Check& check, auto& folder) { check.file = folder.path().string(); },
         PackageVerdict::Unreadable},
    };
    for (const Spoiler& spoiler : spoilers) {
        SCOPED_TRACE(spoiler.name);
        // A fresh good file, promise and key for every case, so one case's spoiling never carries
        // into the next.
        Check check{folder.write("temp.zip", package), promiseFor(package, maker),
                    maker.publicHex()};
        // Spoilers edit the check in place and may rewrite temp.zip through the folder.
        spoiler.spoil(check, folder);
        EXPECT_EQ(verifyPackage(check.file, check.promise, check.publicKey), spoiler.expected);
    }
}

// Verified maps to an empty message; each of the six refusals must contain both fixed phrases and
// differ from every other, which seen.insert reports by returning false for a repeat.
TEST(PackageVerdictMessage, EachRefusalHasItsOwnCauseAndSaysNothingWasInstalled)
{
    EXPECT_EQ(verdictMessage(PackageVerdict::Verified), "");
    std::set<std::string> seen;
    for (const auto verdict : {PackageVerdict::NoPublicKey, PackageVerdict::NoPromise,
                               PackageVerdict::Unreadable, PackageVerdict::SizeMismatch,
                               PackageVerdict::DigestMismatch, PackageVerdict::BadSignature}) {
        const std::string message = verdictMessage(verdict);
        EXPECT_NE(message.find("未安装任何文件"), std::string::npos) << message;
        EXPECT_NE(message.find("原版本保持不变"), std::string::npos) << message;
        EXPECT_TRUE(seen.insert(message).second) << message;
    }
}

} // namespace
} // namespace corvella::updater
