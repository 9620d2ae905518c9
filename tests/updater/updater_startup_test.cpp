#include "common/gbk.h"
#include "common/run_location.h"
#include "common/settings.h"
#include "platform/testing/fakes.h"
#include "support/temp_folder.h"
#include "updatecheck/address_store.h"
#include "updater/updater_startup.h"

#include <fstream>
#include <gtest/gtest.h>

namespace corvella::updater {
namespace {

constexpr const char* password = "address-password";
constexpr const char* manifestUrl = "http://127.0.0.1:9/soft/vexo.xml";
const std::vector<std::string> acceptedArguments{"update", "在线升级器", "lumiv2009106"};

class UpdaterStartup : public ::testing::Test {
protected:
    UpdaterStartup()
    {
        location.directory = folder.path();
        location.executableName = "update";
        settings.addressPassword = password;
    }

    UpdaterStart prepare(const std::vector<std::string>& arguments)
    {
        return prepareUpdater(location, settings, http, prompter, arguments);
    }
    void createStore() { updatecheck::createAddressStore(store(), password, manifestUrl); }
    std::string store() const { return location.file("address.dll"); }

    testing::TempFolder folder;
    common::RunLocation location;
    common::Settings settings;
    platform::testing::FakeHttpFetcher http;
    platform::testing::ScriptedPrompter prompter;
};

TEST_F(UpdaterStartup, TakesPackageAddressAndPromiseFromTheManifest)
{
    createStore();
    http.bodies[manifestUrl] = common::utf8ToGbk(
        "<?xml version=\"1.0\" encoding=\"gb2312\"?><最新版本><版本信息 版本号=\"1.0.0.7\" "
        "下载地址=\"  http://h/p/new.zip \" 包大小=\"123\" 校验码=\"ab\" 签名=\"cd\"/></最新版本>");
    const auto start = prepare(acceptedArguments);
    EXPECT_TRUE(start.proceed);
    EXPECT_EQ(start.packageUrl, "http://h/p/new.zip");
    EXPECT_EQ(start.promise.version, "1.0.0.7");
    EXPECT_EQ(start.promise.size, "123");
    EXPECT_EQ(start.promise.sha256Hex, "ab");
    EXPECT_EQ(start.promise.signatureHex, "cd");
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(UpdaterStartup, RefusesAVersionThatIsNotNewerThanTheInstalledOne)
{
    createStore();
    http.bodies[manifestUrl] = common::utf8ToGbk(
        "<最新版本><版本信息 版本号=\"1.0.0.5\" 下载地址=\"http://h/old.zip\"/></最新版本>");
    for (const char* installed : {"1.0.0.5", "1.0.0.6"}) {
        std::ofstream(location.file("update.ini"))
            << common::utf8ToGbk(std::string("[版本]\r\n版本号=") + installed + "\r\n");
        prompter.clear();
        EXPECT_FALSE(prepare(acceptedArguments).proceed) << installed;
        ASSERT_EQ(prompter.shown().size(), 1U);
        EXPECT_NE(prompter.shown()[0].text.find("无需升级"), std::string::npos);
    }
    std::ofstream(location.file("update.ini")) << common::utf8ToGbk("[版本]\r\n版本号=1.0.0.4\r\n");
    EXPECT_TRUE(prepare(acceptedArguments).proceed);
}

TEST_F(UpdaterStartup, WithoutManifestTheWindowStillOpensWithNoAddress)
{
    createStore();
    const auto start = prepare(acceptedArguments);
    EXPECT_TRUE(start.proceed);
    EXPECT_EQ(start.packageUrl, "");
    EXPECT_EQ(http.requested, std::vector<std::string>{manifestUrl});
}

TEST_F(UpdaterStartup, RefusesForeignArgumentsOnlyAfterFetchingTheManifest)
{
    createStore();
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"update"}, {"update", "在线升级器"}, {"update", "other", "x"}}) {
        prompter.clear();
        http.requested.clear();
        EXPECT_FALSE(prepare(arguments).proceed);
        EXPECT_EQ(http.requested.size(), 1U);
        ASSERT_EQ(prompter.shown().size(), 1U);
        EXPECT_EQ(prompter.shown()[0].text, "程序调用参数错误！");
        EXPECT_EQ(prompter.shown()[0].title, "信息：");
        EXPECT_EQ(prompter.shown()[0].icon, common::MessageIcon::Error);
    }
}

TEST_F(UpdaterStartup, AddressStoreFailuresNameTheCauseAndReachNoNetwork)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> makeStore;
        const char* cause;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}, "无法打开"},
        {"other password",
         [](const std::string& file) { updatecheck::createAddressStore(file, "other", "x"); },
         "无法打开"},
        {"text file", [](const std::string& file) { std::ofstream(file) << "not a store"; },
         "无法打开"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(store());
        c.makeStore(store());
        prompter.clear();
        EXPECT_FALSE(prepare(acceptedArguments).proceed) << c.name;
        EXPECT_TRUE(http.requested.empty()) << c.name;
        ASSERT_EQ(prompter.shown().size(), 1U) << c.name;
        EXPECT_NE(prompter.shown()[0].text.find(c.cause), std::string::npos) << c.name;
        EXPECT_EQ(prompter.shown()[0].icon, common::MessageIcon::Error);
    }
}

} // namespace
} // namespace corvella::updater
