/*
 * Tests prepareUpdater, the step before any download. It opens the address store in the run folder
 * with the configured password and fetches the manifest the store names through a fake HTTP
 * fetcher. It then checks the launcher's arguments, the offered version against update.ini, the
 * package address, the size, digest and signature, and the public key. The returned UpdaterStart
 * says whether to go on, the address and promise to use, and whether to start the old program
 * again. Each refusal is checked through the single message the scripted prompter recorded.
 */
#include "common/gbk.h"
#include "common/run_location.h"
#include "common/settings.h"
#include "platform/testing/fakes.h"
#include "support/temp_folder.h"
#include "updatecheck/address_store.h"
#include "updater/signed_package.h"
#include "updater/updater_startup.h"

#include <fstream>
#include <gtest/gtest.h>

namespace corvella::updater {
namespace {

constexpr const char* password = "address-password";
constexpr const char* manifestUrl = "http://127.0.0.1:9/soft/vexo.xml";
// The only argument list prepareUpdater accepts as coming from the launcher.
const std::vector<std::string> acceptedArguments{"update", "在线升级器", "lumiv2009106"};
// Hex strings of the lengths the startup accepts as a digest (64 characters) and a signature (128
// characters).
const std::string wellFormedDigest(64, 'a');
const std::string wellFormedSignature(128, 'c');

// A manifest entry with the version, the address and the promise given; "" leaves one out.
std::string manifest(const std::string& version, const std::string& address,
                     const std::string& size = "123", const std::string& digest = wellFormedDigest,
                     const std::string& signature = wellFormedSignature)
{
    std::string entry = "<版本信息 版本号=\"" + version + "\"";
    const auto add = [&entry](const char* name, const std::string& value) {
        // An empty value leaves the attribute out altogether, so a case can drop the address or
        // the promise.
        if (!value.empty())
            entry += std::string(" ") + name + "=\"" + value + "\"";
    };
    add("下载地址", address);
    add("包大小", size);
    add("校验码", digest);
    add("签名", signature);
    // Encoded in GBK to match the gb2312 declaration.
    return common::utf8ToGbk("<?xml version=\"1.0\" encoding=\"gb2312\"?><最新版本>" + entry +
                             "/></最新版本>");
}

class UpdaterStartup : public ::testing::Test {
protected:
    UpdaterStartup()
    {
        location.directory = folder.path().string();
        location.executableName = "update";
        settings.addressPassword = password;
        settings.updatePublicKey = signer.publicHex();
    }

    UpdaterStart prepare(const std::vector<std::string>& arguments)
    {
        return prepareUpdater(location, settings, http, prompter, arguments);
    }
    // The store is written with the same password the settings carry and points at manifestUrl.
    void createStore() { updatecheck::createAddressStore(store(), password, manifestUrl); }
    std::string store() const { return location.file("address.dll"); }

    testing::TempFolder folder;
    common::RunLocation location;
    common::Settings settings;
    platform::testing::FakeHttpFetcher http;
    platform::testing::ScriptedPrompter prompter;
    KeyPair signer;
};

TEST_F(UpdaterStartup, TakesPackageAddressAndPromiseFromTheManifest)
{
    createStore();
    // The spaces around the address are trimmed, as the expected packageUrl shows.
    http.bodies[manifestUrl] = manifest("1.0.0.7", "  http://h/p/new.zip ");
    const auto start = prepare(acceptedArguments);
    EXPECT_TRUE(start.proceed);
    EXPECT_EQ(start.packageUrl, "http://h/p/new.zip");
    EXPECT_EQ(start.promise.version, "1.0.0.7");
    EXPECT_EQ(start.promise.size, "123");
    EXPECT_EQ(start.promise.sha256Hex, wellFormedDigest);
    EXPECT_EQ(start.promise.signatureHex, wellFormedSignature);
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(UpdaterStartup, RefusesAVersionThatIsNotNewerThanTheInstalledOne)
{
    createStore();
    http.bodies[manifestUrl] = manifest("1.0.0.5", "http://h/old.zip");
    for (const char* installed : {"1.0.0.5", "1.0.0.6"}) {
        std::ofstream(location.file("update.ini"))
            << common::utf8ToGbk(std::string("[版本]\r\n版本号=") + installed + "\r\n");
        // Cleared each round so that exactly one message belongs to this round.
        prompter.clear();
        const auto start = prepare(acceptedArguments);
        EXPECT_FALSE(start.proceed) << installed;
        EXPECT_TRUE(start.startProgramAgain);
        ASSERT_EQ(prompter.shown().size(), 1U);
        EXPECT_NE(prompter.shown()[0].text.find("无需升级"), std::string::npos);
    }
    std::ofstream(location.file("update.ini")) << common::utf8ToGbk("[版本]\r\n版本号=1.0.0.4\r\n");
    EXPECT_TRUE(prepare(acceptedArguments).proceed);
}

// Before a byte is downloaded: nothing the user could be given goes on, each says why in a
// message of its own, and the launcher the user left comes back.
TEST_F(UpdaterStartup, WhatCannotEndInAnInstallationStopsBeforeTheDownload)
{
    createStore();
    const std::string newer = "1.0.0.7";
    const std::string address = "http://h/new.zip";
    const struct {
        const char* what;
        std::string body;
        std::string publicKey;
        const char* says;
    } cases[] = {
        {"manifest unreachable", "", signer.publicHex(), "无法连接升级服务器"},
        {"no package address", manifest(newer, ""), signer.publicHex(), "没有给出升级包的下载地址"},
        {"no public key in this build", manifest(newer, address), "", "没有配置有效的升级签名公钥"},
        {"key that is no point of the curve", manifest(newer, address), std::string(64, 'f'),
         "没有配置有效的升级签名公钥"},
        {"no promise", manifest(newer, address, "", "", ""), signer.publicHex(),
         "缺少升级包的大小、校验码或签名"},
        {"size not a number", manifest(newer, address, "12x"), signer.publicHex(),
         "缺少升级包的大小、校验码或签名"},
        {"a 100 MB manifest", std::string(100 * 1024 * 1024, '<'), signer.publicHex(),
         "没有给出升级包的下载地址"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        http.bodies[manifestUrl] = c.body;
        // Each case sets its own key, so cases after the two key cases use the signer's key again.
        settings.updatePublicKey = c.publicKey;
        prompter.clear();
        http.requested.clear();
        const auto start = prepare(acceptedArguments);
        EXPECT_FALSE(start.proceed);
        EXPECT_TRUE(start.startProgramAgain);
        // Only the manifest is requested; no refusal reaches the package address.
        EXPECT_EQ(http.requested, std::vector<std::string>{manifestUrl});
        ASSERT_EQ(prompter.shown().size(), 1U);
        EXPECT_NE(prompter.shown()[0].text.find(c.says), std::string::npos)
            << prompter.shown()[0].text;
        // Every one of these messages must also carry this second phrase.
        EXPECT_NE(prompter.shown()[0].text.find("原版本保持不变"), std::string::npos);
    }
}

TEST_F(UpdaterStartup, RefusesForeignArgumentsOnlyAfterFetchingTheManifest)
{
    createStore();
    // Too few arguments and a wrong second argument are all refused.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"update"}, {"update", "在线升级器"}, {"update", "other", "x"}}) {
        prompter.clear();
        http.requested.clear();
        const auto start = prepare(arguments);
        EXPECT_FALSE(start.proceed);
        // No launcher passed the accepted arguments, so none is restarted.
        EXPECT_FALSE(start.startProgramAgain) << "no launcher asked for this updater";
        // The manifest is still fetched once before the arguments are refused.
        EXPECT_EQ(http.requested.size(), 1U);
        ASSERT_EQ(prompter.shown().size(), 1U);
        EXPECT_EQ(prompter.shown()[0].text, "程序调用参数错误！");
        EXPECT_EQ(prompter.shown()[0].title, "信息：");
        EXPECT_EQ(prompter.shown()[0].icon, platform::MessageIcon::Error);
    }
}

TEST_F(UpdaterStartup, AddressStoreFailuresNameTheCauseAndReachNoNetwork)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> makeStore;
        const char* cause;
    };
    // A missing store, a store with another password and a plain text file all give the same
    // cause.
    const Case cases[] = {
        {"missing", [](const std::string&) {}, "无法打开"},
        {"other password",
         [](const std::string& file) { updatecheck::createAddressStore(file, "other", "x"); },
         "无法打开"},
        {"text file", [](const std::string& file) { std::ofstream(file) << "not a store"; },
         "无法打开"},
    };
    for (const auto& c : cases) {
        // Removes the previous round's store, so each round starts from no file.
        std::filesystem::remove(store());
        c.makeStore(store());
        prompter.clear();
        EXPECT_FALSE(prepare(acceptedArguments).proceed) << c.name;
        // A store that does not open stops the startup before any request.
        EXPECT_TRUE(http.requested.empty()) << c.name;
        ASSERT_EQ(prompter.shown().size(), 1U) << c.name;
        EXPECT_NE(prompter.shown()[0].text.find(c.cause), std::string::npos) << c.name;
        EXPECT_EQ(prompter.shown()[0].icon, platform::MessageIcon::Error);
    }
}

} // namespace
} // namespace corvella::updater
