// The updater at work in a run folder named in Chinese, with a character outside the BMP: the
// folder a user unpacked the program into is theirs to name. Built and run on every system,
// since Windows is where paths take a detour through a narrow code page.
#include "common/file_paths.h"
#include "platform/testing/fakes.h"
#include "support/temp_folder.h"
#include "support/zip_fixture.h"
#include "updater/installation.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace corvella::updater {
namespace {

namespace fs = std::filesystem;
using common::pathFromUtf8;
using common::utf8OfPath;
using testing::readFile;
using testing::zipArchive;
using testing::zipFile;
using testing::zipFolder;

struct UnicodeRunFolder {
    UnicodeRunFolder()
    {
        fs::create_directory(run);
        write("启动器.exe", "old program");
        write("说明.txt", "old notes");
        write("menu", "the user's catalogue");
        write(packageFileName, zipArchive({zipFile(packagedProgramName(), "new program"),
                                           zipFile("说明.txt", "new notes"), zipFolder("插件 😀"),
                                           zipFile("插件 😀/扩展.dll", "plug-in")}));
    }

    void write(const std::string& name, const std::string& bytes) const
    {
        scratch.write(folderName + "/" + name, bytes);
    }
    std::string read(const std::string& name) const { return readFile(run / pathFromUtf8(name)); }

    std::optional<InstallFailure> install()
    {
        return installPackage({utf8OfPath(run), "update.exe", "启动器.exe"}, processes, launcher,
                              hooks);
    }

    testing::TempFolder scratch;
    const std::string folderName = "我的 工具 𠀀";
    const fs::path run = scratch.path() / pathFromUtf8(folderName);
    platform::testing::FixedProcessTable processes;
    platform::testing::FakeLauncher launcher;
    InstallHooks hooks{
        {}, std::chrono::milliseconds(20), std::chrono::milliseconds(10), [](auto) {}};
};

TEST(UnicodeRunFolder, InstallsUnderTheRecordedNameAndStartsIt)
{
    UnicodeRunFolder scene;

    const auto failure = scene.install();

    ASSERT_FALSE(failure) << installFailureMessage(*failure);
    EXPECT_EQ(scene.read("启动器.exe"), "new program");
    EXPECT_EQ(scene.read("说明.txt"), "new notes");
    EXPECT_EQ(scene.read("插件 😀/扩展.dll"), "plug-in");
    EXPECT_EQ(scene.read("menu"), "the user's catalogue");
    // Nothing of the installation's own is left, and nothing appeared beside the run folder
    // under a garbled name.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(scene.run))
        left.push_back(utf8OfPath(entry.path().filename()));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"menu", "启动器.exe", "插件 😀", "说明.txt"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(scene.scratch.path()), {}), 1);

    // The program started is the one installed, named in UTF-8 as the launcher takes it.
    ASSERT_EQ(scene.launcher.runs.size(), 1u);
    const std::string& started = scene.launcher.runs[0];
    ASSERT_GE(started.size(), 2u);
    EXPECT_TRUE(fs::equivalent(pathFromUtf8(started.substr(1, started.size() - 2)),
                               scene.run / pathFromUtf8("启动器.exe")))
        << started;
}

TEST(UnicodeRunFolder, FindsTheRecordedProgramStillRunningThere)
{
    UnicodeRunFolder scene;
    scene.processes.paths = {
        utf8OfPath(fs::weakly_canonical(scene.run / pathFromUtf8("启动器.exe")))};

    const auto failure = scene.install();

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->cause, InstallFailure::Cause::ProgramStillRuns);
    const std::string message = installFailureMessage(*failure);
    EXPECT_NE(message.find("“启动器.exe”仍在运行"), std::string::npos) << message;
    EXPECT_EQ(scene.read("启动器.exe"), "old program");
    EXPECT_EQ(scene.read("说明.txt"), "old notes");
    EXPECT_TRUE(scene.launcher.runs.empty());
}

} // namespace
} // namespace corvella::updater
