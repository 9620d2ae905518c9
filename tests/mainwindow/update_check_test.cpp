#include "common/gbk.h"
#include "mainwindow/launcher_fixture.h"
#include "platform/http_fetch.h"
#include "platform/system.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"
#include "updatecheck/address_store.h"
#include "updatecheck/startup_check.h"
#include "updatecheck/update_ini.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <future>
#include <gmock/gmock.h>
#include <sodium.h>

namespace corvella::mainwindow {
namespace {

using platform::MessageAnswer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The promise of a package: size, SHA-256 and signature, well formed (what they say is the
// updater's to check).
const std::string wellFormedPromise = " 包大小=\"100\" 校验码=\"" + std::string(64, 'a') +
                                      "\" 签名=\"" + std::string(128, 'c') + "\"";

std::string manifest(const std::string& version, const std::string& notes,
                     const std::string& promise = wellFormedPromise)
{
    return common::utf8ToGbk("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<最新版本>\n"
                             "  <版本信息 升级说明=\"" +
                             notes + "\" 版本号=\"" + version +
                             "\" 下载地址=\"http://127.0.0.1/soft/vexo.zip\"" + promise +
                             "/>\n</最新版本>\n");
}

std::string validPublicKey()
{
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(publicKey, secretKey);
    char text[2 * sizeof publicKey + 1];
    return sodium_bin2hex(text, sizeof text, publicKey, sizeof publicKey);
}

class UpdateCheckTest : public corvella::testing::LauncherTest {
protected:
    UpdateCheckTest()
    {
        settings.manifestUrl = server.url("/soft/vexo.xml");
        settings.updatePublicKey = validPublicKey();
        services.http = &realHttp;
    }
    ~UpdateCheckTest() override { answer(); }

    // A server that takes the request and answers only when the test says so.
    void holdAnswer()
    {
        release_ = std::promise<void>();
        released_ = release_.get_future().share();
        holding_ = true;
    }
    void answer()
    {
        if (holding_.exchange(false))
            release_.set_value();
    }

    // The updater beside the launcher, by the file name the system gives programs.
    std::string updaterCommand() const
    {
        return "\"" + location().file(corvella::platform::programFileName("update")) +
               "\" 在线升级器 lumiv2009106";
    }

    std::string body;
    std::promise<void> release_;
    std::shared_future<void> released_;
    std::atomic<bool> holding_ = false;
    corvella::testing::LoopbackServer server{[this](httplib::Server& routes) {
        routes.Get("/soft/vexo.xml", [this](const httplib::Request&, httplib::Response& response) {
            if (holding_)
                released_.wait();
            response.set_content(body, "text/xml");
        });
    }};
    // The held answer comes once the window has started, which on a loaded machine takes
    // longer than a few seconds; the fetch must still be waiting for it then.
    platform::CurlHttpFetcher realHttp{{2, 60}};
};

TEST_F(UpdateCheckTest, ANewerVersionIsOfferedAndAcceptingStartsTheUpdater)
{
    body = manifest("1.0.0.7", "更快的启动\\r\\修复图标");
    prompter.answerNext(MessageAnswer::Ok);
    const auto outcome = makeWindow().start();

    EXPECT_FALSE(outcome.running);
    EXPECT_EQ(outcome.exitCode, 0);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text,
              "发现有新的版本可以更新，本次更新了如下内容：\r\n\r\n更快的启动\r\n修复图标");
    EXPECT_EQ(prompter.shown()[0].title, "更新信息:");
    EXPECT_EQ(prompter.shown()[0].buttons, platform::MessageButtons::OkCancel);
    ASSERT_EQ(launcher.runs.size(), 1u);
    // The updater gets its path as it is, whatever bytes it holds; written down here quoted.
    EXPECT_EQ(launcher.runs[0], updaterCommand());
    // Nothing deletes the running program: the updater replaces it once the new one is ready.
    EXPECT_FALSE(std::filesystem::exists(run.folder.file("tem.vbs")));
}

// The manifest is fetched while the catalogue is connected; what the user is told keeps its
// order: the offer first, and a catalogue failure only after an offer declined.
TEST_F(UpdateCheckTest, AnOfferComesBeforeACatalogueFailure)
{
    const std::string offerText = "发现有新的版本可以更新，本次更新了如下内容：\r\n\r\n";
    const struct {
        MessageAnswer answer;
        int exitCode;
        std::vector<std::string> told;
    } cases[] = {
        {MessageAnswer::Ok, 0, {offerText}},
        {MessageAnswer::Cancel, 1, {offerText, "数据库连接失败！"}},
    };
    body = manifest("1.0.0.7", "");
    settings.catalogPassword = "wrong";
    for (const auto& c : cases) {
        prompter.clear();
        prompter.answerNext(c.answer);
        const auto outcome = makeWindow().start();
        EXPECT_FALSE(outcome.running);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_EQ(prompter.texts(), c.told);
    }
}

TEST_F(UpdateCheckTest, CancelGoesOnWithTheFilesWritten)
{
    settings.addressPassword = "address-password";
    ASSERT_TRUE(updatecheck::createAddressStore(run.folder.file("address.dll"),
                                                settings.addressPassword, "http://old.example/"));
    body = manifest("1.0.0.7", "");
    prompter.answerNext(MessageAnswer::Cancel);
    EXPECT_TRUE(makeWindow().start().running);
    EXPECT_THAT(launcher.runs, IsEmpty());
    EXPECT_THAT(captions(), ElementsAre("终端", "时钟"));
    EXPECT_EQ(updatecheck::recordedProgramName(run.folder.file("update.ini")), "Corvella");
    EXPECT_EQ(updatecheck::readProfileString(run.folder.file("update.ini"), "版本", "版本号"),
              updatecheck::programVersion);
    window.reset(); // the address store is written in the background until the program ends
    EXPECT_EQ(std::get<std::string>(updatecheck::readManifestUrl(run.folder.file("address.dll"),
                                                                 settings.addressPassword)),
              settings.manifestUrl);
}

TEST_F(UpdateCheckTest, TheAddressStoreIsWrittenOnceTheWindowRunsNotOnlyAtTheEnd)
{
    namespace fs = std::filesystem;
    settings.addressPassword = "address-password";
    const std::string store = run.folder.file("address.dll");
    ASSERT_TRUE(
        updatecheck::createAddressStore(store, settings.addressPassword, "http://old.example/"));
    const std::string created = testing::readFile(store);
    body = manifest(updatecheck::programVersion, "");
    ASSERT_TRUE(makeWindow().start().running);
    // Its bytes compared, not opened as a database, which would take a lock in the writer's
    // way; file times will not do, some file systems keep them to the second.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return testing::readFile(store) != created && !fs::exists(store + "-journal"); },
        30000));
    // The writer may still be letting go of the file.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto url = updatecheck::readManifestUrl(store, settings.addressPassword);
            return std::holds_alternative<std::string>(url) &&
                   std::get<std::string>(url) == settings.manifestUrl;
        },
        10000));
}

TEST_F(UpdateCheckTest, NothingNewerOrNoManifestGoesOnWithoutAWord)
{
    for (const std::string& served :
         {manifest(updatecheck::programVersion, "x"), manifest("1.0.0.10", "x"),
          std::string("<html>404</html>"), std::string()}) {
        body = served;
        prompter.clear();
        EXPECT_TRUE(makeWindow().start().running);
        EXPECT_THAT(prompter.shown(), IsEmpty());
    }
    settings.manifestUrl = "http://127.0.0.1:1/soft/vexo.xml"; // nobody listens
    EXPECT_TRUE(makeWindow().start().running);
    EXPECT_THAT(prompter.shown(), IsEmpty());
    EXPECT_THAT(launcher.runs, IsEmpty());
}

TEST_F(UpdateCheckTest, AReleaseThisBuildCannotVerifyIsNotOffered)
{
    const struct {
        const char* what;
        std::string manifest;
        std::string publicKey;
    } cases[] = {
        {"no public key", manifest("1.0.0.7", "x"), ""},
        {"a key that is no point of the curve", manifest("1.0.0.7", "x"), std::string(64, 'f')},
        {"the manifest's plain form: no promise", manifest("1.0.0.7", "x", ""), validPublicKey()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        body = c.manifest;
        settings.updatePublicKey = c.publicKey;
        prompter.clear();
        EXPECT_TRUE(makeWindow().start().running);
        EXPECT_THAT(prompter.shown(), IsEmpty());
        EXPECT_THAT(launcher.runs, IsEmpty());
    }
}

TEST_F(UpdateCheckTest, AnUpdaterThatCannotStartIsSaidOnceAndTheLauncherGoesOn)
{
    body = manifest("1.0.0.7", "x");
    launcher.startsPrograms = false;
    prompter.answerNext(MessageAnswer::Ok);

    const auto outcome = makeWindow().start();

    EXPECT_TRUE(outcome.running);
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].text, updatecheck::updaterNotStartedMessage);
    EXPECT_EQ(prompter.shown()[1].icon, platform::MessageIcon::Error);
    EXPECT_THAT(captions(), ElementsAre("终端", "时钟"));
}

TEST_F(UpdateCheckTest, ASilentServerDoesNotHoldTheWindowBackAndALaterAnswerIsStillOffered)
{
    body = manifest("1.0.0.7", "x");
    holdAnswer();
    prompter.answerNext(MessageAnswer::Ok);

    const auto outcome = makeWindow().start();

    EXPECT_TRUE(outcome.running) << "start-up went on without the answer";
    EXPECT_THAT(prompter.shown(), IsEmpty());
    EXPECT_THAT(captions(), ElementsAre("终端", "时钟"));
    answer();
    QElapsedTimer waited;
    waited.start();
    while (prompter.shown().empty() && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].title, "更新信息:");
    EXPECT_EQ(launcher.runs, std::vector<std::string>{updaterCommand()});
}

} // namespace
} // namespace corvella::mainwindow
