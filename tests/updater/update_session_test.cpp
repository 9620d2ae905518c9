#include "platform/testing/fakes.h"
#include "support/temp_folder.h"
#include "updater/package_server.h"
#include "updater/update_session.h"

#include <QSignalSpy>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace corvella::updater {
namespace {

namespace fs = std::filesystem;

class UpdateSessionTest : public ::testing::Test {
protected:
    UpdatePlan planFor(const std::string& url) const
    {
        return {url,
                {"1", std::string(64, '0'), std::string(128, '0')},
                "",
                {run.path(), "update", "Corvella"}};
    }
    fs::path package() const { return fs::path(run.path()) / packageFileName; }

    testing::TempFolder run;
    platform::testing::FixedProcessTable processes;
    platform::testing::FakeLauncher launcher;
};

TEST_F(UpdateSessionTest, ClosingDuringTheDownloadInstallsNothingAndLeavesNoPackage)
{
    PackageServer server(packageBytes(200'000), ServerBehaviour::TricklesParts);
    std::ofstream(package()) << "stale package of an interrupted update";
    {
        UpdateSession session(planFor(server.url()), processes, launcher);
        QSignalSpy ended(&session, &UpdateSession::ended);
        ASSERT_TRUE(session.start());
        while (session.bytesReceived() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QCoreApplication::processEvents();
        EXPECT_TRUE(ended.isEmpty());
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(launcher.runs.empty());
    for (const auto& entry : fs::directory_iterator(run.path()))
        ADD_FAILURE() << "left behind: " << entry.path().filename();
}

TEST_F(UpdateSessionTest, UnverifiedPackageIsRemovedAndTheUserToldWhy)
{
    PackageServer server(packageBytes(10'000), ServerBehaviour::Honest);
    UpdateSession session(planFor(server.url()), processes, launcher);
    QSignalSpy ended(&session, &UpdateSession::ended);
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(ended.wait(10'000));
    EXPECT_FALSE(ended[0][0].toBool());
    EXPECT_TRUE(ended[0][1].toString().contains("未安装任何文件"));
    EXPECT_FALSE(fs::exists(package()));
    EXPECT_TRUE(launcher.runs.empty());
}

TEST_F(UpdateSessionTest, WithoutPackageAddressNothingStarts)
{
    UpdateSession session(planFor(""), processes, launcher);
    EXPECT_FALSE(session.start());
    EXPECT_EQ(session.bytesReceived(), 0);
    EXPECT_EQ(session.packageSize(), 0);
}

} // namespace
} // namespace corvella::updater
