/*
 * Drives UpdateSession and the whole updater against a local PackageServer, with processes,
 * launcher, HTTP, prompter and settings faked, and checks what ends up in a temporary run folder.
 * Each session test builds an UpdatePlan from the server's URL and a PackagePromise from the
 * fixture's key pair. It then starts the session and waits up to ten seconds for `ended`, relayed
 * to the test thread, whose two arguments say whether anything was installed and why not.
 * WholeUpdaterTest instead serves a manifest through the fake fetcher and runs runUpdater to its
 * exit code under a twenty-second guard timer.
 */
#include "common/gbk.h"
#include "common/run_location.h"
#include "common/settings.h"
#include "platform/testing/fake_services.h"
#include "support/temp_folder.h"
#include "support/zip_fixture.h"
#include "updatecheck/address_store.h"
#include "updatecheck/update_ini.h"
#include "updater/installation.h"
#include "updater/package_server.h"
#include "updater/signed_package.h"
#include "updater/update_session.h"
#include "updater/updater_run.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace corvella::updater {
namespace {

namespace fs = std::filesystem;
using corvella::testing::zipArchive;
using corvella::testing::zipFile;
using corvella::testing::zipFolder;

// The updater starts a program by its absolute path, written in the system's separators.
std::string nativePath(const std::string& path)
{
    // On Windows this turns forward slashes into backslashes; elsewhere the path comes back
    // unchanged, so the expected launcher command matches on either system.
    return fs::path(path).make_preferred().string();
}

std::string newPackage()
{
    // The program goes in under packagedProgramName() with mode 0100755, a regular file with
    // rwxr-xr-x permissions; the first test expects it installed as MyLauncher. The docs folder
    // has its own entry ahead of the file it holds.
    return zipArchive({zipFile(packagedProgramName(), "new program").withUnixMode(0100755),
                       zipFolder("docs"), zipFile("docs/a.txt", "new a")});
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // mismatch rather than an exception.
    return {std::istreambuf_iterator<char>(in), {}};
}

// The session emits `ended` on its installing thread, and a QSignalSpy records on the emitting
// thread while the test reads it on its own: a data race. The relay takes the signal over to
// the test's thread through a queued connection, so the spy on it is written and read by one
// thread only.
class EndedOnTestThread : public QObject {
    Q_OBJECT
public:
    explicit EndedOnTestThread(const UpdateSession& session)
    {
        // The relay lives on the test thread, so the queued copy is delivered only while that
        // thread runs its event loop, as QSignalSpy::wait and processEvents do.
        connect(&session, &UpdateSession::ended, this, &EndedOnTestThread::ended,
                Qt::QueuedConnection);
    }

signals:
    void ended(bool installed, const QString& message);
};

class UpdateSessionTest : public ::testing::Test, protected platform::testing::FakeServices {
protected:
    UpdatePlan planFor(const std::string& url, const PackagePromise& promise) const
    {
        // The last part gives the run folder, the updater's own executable name and the program
        // name the package is installed and started under.
        return {url, promise, maker.publicHex(), {run.path().string(), "update", "MyLauncher"}};
    }
    // Where the session saves the download; every test expects it gone once the session has ended.
    fs::path package() const { return fs::path(run.path()) / packageFileName; }

    testing::TempFolder run;
    KeyPair maker;
};

TEST_F(UpdateSessionTest, VerifiedPackageIsInstalledAndStartedUnderTheRecordedName)
{
    const std::string bytes = newPackage();
    PackageServer server(bytes, ServerBehaviour::Honest);
    UpdateSession session(planFor(server.url(), promiseFor(bytes, maker)), processes, launcher);
    EndedOnTestThread endedRelay(session);
    QSignalSpy ended(&endedRelay, &EndedOnTestThread::ended);
    ASSERT_TRUE(session.start());
    // The assert stops the test before it indexes an empty spy when the session hangs.
    ASSERT_TRUE(ended.wait(10'000));
    EXPECT_TRUE(ended[0][0].toBool()) << ended[0][1].toString().toStdString();
    EXPECT_EQ(readFile(fs::path(run.path()) / "MyLauncher"), "new program");
    EXPECT_EQ(readFile(fs::path(run.path()) / "docs/a.txt"), "new a");
    // The saved package is removed after a successful installation too.
    EXPECT_FALSE(fs::exists(package()));
    // The launcher gets the program's path wrapped in double quotes, so a run folder with spaces
    // stays one argument.
    EXPECT_EQ(launcher.runs, std::vector<std::string>{
                                 "\"" + (fs::path(run.path()) / "MyLauncher").string() + "\""});
}

TEST_F(UpdateSessionTest, PackageThatDoesNotVerifyIsRemovedAndTheUserToldWhy)
{
    const std::string bytes = newPackage();
    std::string tampered = bytes;
    // Flipping the low bit of the byte at offset 40 keeps the length but changes the digest.
    tampered[40] ^= 1;
    KeyPair stranger;
    struct Case {
        const char* name;
        std::string served;
        PackagePromise promise;
    };
    // Three refusals: bytes that differ from the signed ones, a signature by a key the plan does
    // not hold, and an empty promise.
    for (const Case& c : {Case{"tampered", tampered, promiseFor(bytes, maker)},
                          Case{"another key", bytes, promiseFor(bytes, stranger)},
                          Case{"no promise", bytes, PackagePromise{}}}) {
        PackageServer server(c.served, ServerBehaviour::Honest);
        UpdateSession session(planFor(server.url(), c.promise), processes, launcher);
        EndedOnTestThread endedRelay(session);
        QSignalSpy ended(&endedRelay, &EndedOnTestThread::ended);
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(ended.wait(10'000)) << c.name;
        EXPECT_FALSE(ended[0][0].toBool()) << c.name;
        EXPECT_TRUE(ended[0][1].toString().contains("未安装任何文件")) << c.name;
        // The folder must be empty: the refused download was removed and nothing was unpacked.
        EXPECT_EQ(fs::directory_iterator(run.path()), fs::directory_iterator()) << c.name;
        EXPECT_TRUE(launcher.runs.empty()) << c.name;
    }
}

TEST_F(UpdateSessionTest, PackageThatCannotBeSavedIsNotTakenForANetworkFault)
{
    const std::string bytes = newPackage();
    PackageServer server(bytes, ServerBehaviour::Honest);
    // A leftover that cannot be removed: the download goes elsewhere and is not installed.
    fs::create_directories(package() / "inside");
    UpdateSession session(planFor(server.url(), promiseFor(bytes, maker)), processes, launcher);
    EndedOnTestThread endedRelay(session);
    QSignalSpy ended(&endedRelay, &EndedOnTestThread::ended);
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(ended.wait(10'000));
    EXPECT_FALSE(ended[0][0].toBool());
    // The message must name the save, not the connection, as the cause.
    EXPECT_TRUE(ended[0][1].toString().contains("无法保存到程序文件夹"))
        << ended[0][1].toString().toStdString();
    // Neither an alternative download file nor the program may be left behind.
    EXPECT_FALSE(fs::exists(fs::path(run.path()) / "temp(1).zip"));
    EXPECT_FALSE(fs::exists(fs::path(run.path()) / "MyLauncher"));
    EXPECT_TRUE(launcher.runs.empty());
}

TEST_F(UpdateSessionTest, StoppingDuringTheDownloadInstallsNothingAndLeavesNoPackage)
{
    // The 200000 padding bytes and a trickling server keep the download running long enough to
    // stop it partway; the promise covers the padded bytes.
    const std::string bytes = newPackage() + std::string(200'000, 'x');
    PackageServer server(bytes, ServerBehaviour::TricklesParts);
    // A stale package from earlier must be cleared by the session too; the loop at the end accepts
    // no file at all.
    std::ofstream(package()) << "stale package of an interrupted update";
    {
        UpdateSession session(planFor(server.url(), promiseFor(bytes, maker)), processes, launcher);
        EndedOnTestThread endedRelay(session);
        QSignalSpy ended(&endedRelay, &EndedOnTestThread::ended);
        ASSERT_TRUE(session.start());
        // Polls until the first bytes arrive, so the session is destroyed mid-download rather than
        // before it began.
        while (session.bytesReceived() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Delivers any `ended` already queued, so the check sees whether one came while the
        // download was still running.
        QCoreApplication::processEvents();
        EXPECT_TRUE(ended.isEmpty());
    }
    // Runs whatever the destroyed session queued before the folder is checked for the stale and
    // partial packages.
    QCoreApplication::processEvents();
    EXPECT_TRUE(launcher.runs.empty());
    for (const auto& entry : fs::directory_iterator(run.path()))
        ADD_FAILURE() << "left behind: " << entry.path().filename();
}

TEST_F(UpdateSessionTest, WithoutPackageAddressNothingStarts)
{
    // An empty package address: start refuses and both counters stay at zero.
    UpdateSession session(planFor("", {}), processes, launcher);
    EXPECT_FALSE(session.start());
    EXPECT_EQ(session.bytesReceived(), 0);
    EXPECT_EQ(session.packageSize(), 0);
}

// The whole updater inside this test's application, started as the launcher starts it, with
// the manifest offering what the server holds.
class WholeUpdaterTest : public UpdateSessionTest {
protected:
    // Returns runUpdater's exit code, or 99 when the guard timer ends a run that never finishes.
    int runWith(const std::string& served, ServerBehaviour behaviour, const PackagePromise& promise)
    {
        PackageServer server(served, behaviour);
        // The address store and the manifest's signature check both depend on these two settings.
        settings.addressPassword = "address-password";
        settings.updatePublicKey = maker.publicHex();
        // The fake HTTP fetcher answers this URL from `bodies`; nothing is fetched over the
        // network.
        const std::string manifestUrl = "http://127.0.0.1:9/soft/vexo.xml";
        // The store is written with the same password the settings carry, so the updater can open
        // it and find the manifest URL.
        EXPECT_TRUE(updatecheck::createAddressStore(location.file("address.dll"),
                                                    settings.addressPassword, manifestUrl));
        // Version 9 with the server's address and the promise's size, digest and signature,
        // encoded in GBK.
        http.bodies[manifestUrl] =
            common::utf8ToGbk("<最新版本><版本信息 版本号=\"9\" 下载地址=\"" + server.url() +
                              "\" 包大小=\"" + promise.size + "\" 校验码=\"" + promise.sha256Hex +
                              "\" 签名=\"" + promise.signatureHex + "\"/></最新版本>");
        // Owned here, so a stuck run ends but a finished one leaves no timer to later tests.
        QTimer stuck;
        stuck.setSingleShot(true);
        // Exiting the application's event loop with 99 makes a stuck run return, so the test fails
        // instead of hanging.
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        stuck.start(20'000);
        // Lets the close timer see the server's request count; it is cleared before return so that
        // nothing reaches the server once it is destroyed.
        requests = [&server] { return server.requests().size(); };
        // The three arguments a launcher passes; the updater refuses others.
        const int code = runUpdater(services, location, {"update", "在线升级器", "lumiv2009106"});
        requests = nullptr;
        return code;
    }

    common::RunLocation location{run.path().string(), "update"};
    std::function<std::size_t()> requests;
};

TEST_F(WholeUpdaterTest, ClosingTheProgressWindowEndsTheUpdaterWithoutInstalling)
{
    run.write("MyLauncher", "old program");
    // Records MyLauncher as the program the user left, which the updater starts again when it
    // finishes.
    updatecheck::recordRunningProgram(location.file("update.ini"), "MyLauncher");
    const std::string bytes = newPackage() + std::string(200'000, 'x');
    QTimer closer;
    closer.setInterval(20);
    // Every 20 ms, once the server has seen at least two requests, closes the visible progress
    // window by its object name.
    QObject::connect(&closer, &QTimer::timeout, [this] {
        // `requests` is empty before runWith sets it and after it returns.
        if (!requests || requests() < 2)
            return; // the parts have not been asked for yet
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "在线更新" && window->isVisible())
                window->close();
    });
    closer.start();

    // Closing the window is no failure: the exit code is 0 and no message is shown.
    EXPECT_EQ(runWith(bytes, ServerBehaviour::TricklesParts, promiseFor(bytes, maker)), 0);
    EXPECT_TRUE(prompter.shown().empty());
    // The user left the launcher to update it: it comes back.
    EXPECT_EQ(launcher.runs,
              std::vector<std::string>{"\"" + nativePath(location.file("MyLauncher")) + "\""});
    EXPECT_FALSE(fs::exists(package()));
    EXPECT_EQ(readFile(location.file("MyLauncher")), "old program");
}

// The user left the launcher to update it; when nothing could be installed, it comes back.
TEST_F(WholeUpdaterTest, AFailedUpdateSaysWhyAndStartsTheOldProgramAgain)
{
    run.write("MyLauncher", "old program");
    updatecheck::recordRunningProgram(location.file("update.ini"), "MyLauncher");
    const std::string bytes = newPackage();
    std::string tampered = bytes;
    tampered[40] ^= 1;

    // A package that fails its digest check ends the updater with exit code 1 and exactly one
    // message.
    EXPECT_EQ(runWith(tampered, ServerBehaviour::Honest, promiseFor(bytes, maker)), 1);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, verdictMessage(PackageVerdict::DigestMismatch));
    EXPECT_EQ(readFile(location.file("MyLauncher")), "old program");
    EXPECT_EQ(launcher.runs,
              std::vector<std::string>{"\"" + nativePath(location.file("MyLauncher")) + "\""});
}

} // namespace
} // namespace corvella::updater

#include "update_session_test.moc"
