#include "platform/testing/fakes.h"
#include "support/temp_folder.h"
#include "support/zip_fixture.h"
#include "updater/installation.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace corvella::updater {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing::readFile;
using testing::zipArchive;
using testing::ZipEntry;
using testing::zipFile;
using testing::zipFolder;

// Every file and folder below the root with its bytes and permission bits.
std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto name = entry.path().lexically_relative(root).string();
        const auto mode = std::to_string(static_cast<int>(entry.status().permissions()));
        files[name] = entry.is_directory() ? "folder " + mode : readFile(entry.path()) + " " + mode;
    }
    return files;
}

bool isExecutableByAll(const fs::path& file)
{
    using enum fs::perms;
    const auto perms = fs::status(file).permissions();
    return (perms & (owner_exec | group_exec | others_exec)) ==
           (owner_exec | group_exec | others_exec);
}

// A run folder with an installed version, the services the installation uses, and what it did.
struct Scene {
    Scene()
    {
        run.write("MyLauncher", "old program");
        run.write("update", "running updater");
        run.write("readme.txt", "old readme");
        run.write("data/notes.txt", "the user's notes");
        hooks.pause = [this](milliseconds step) { paused += step; };
    }

    void writePackage(const std::vector<ZipEntry>& entries)
    {
        run.write(packageFileName, zipArchive(entries));
    }

    InstallOutcome install(std::string recordedName = "MyLauncher")
    {
        return installPackage({run.path().string(), "update", std::move(recordedName)}, processes,
                              launcher, hooks);
    }

    std::string quotedPath(const std::string& name) const { return "\"" + run.file(name) + "\""; }

    bool leftNoTemporaries() const
    {
        return !fs::exists(run.path() / packageFileName) &&
               !fs::exists(run.path() / packageFolderName);
    }

    testing::TempFolder run;
    platform::testing::FixedProcessTable processes;
    platform::testing::FakeLauncher launcher;
    InstallHooks hooks;
    milliseconds paused{0};
};

const std::vector<ZipEntry> fullPackage = {
    zipFile("Corvella", "new program").withUnixMode(0100644),
    zipFile("readme.txt", "new readme"),
    zipFolder("lib"),
    zipFile("lib/one.so", "one"),
    zipFile("lib/two.so", "two"),
};

TEST(Installation, PutsPackageInPlaceAndStartsProgramUnderRecordedName)
{
    Scene scene;
    scene.writePackage(fullPackage);

    const auto outcome = scene.install();

    ASSERT_TRUE(outcome.installed) << outcome.message;
    const auto& run = scene.run;
    EXPECT_EQ(readFile(run.file("MyLauncher")), "new program");
    EXPECT_TRUE(isExecutableByAll(run.file("MyLauncher")));
    EXPECT_FALSE(fs::exists(run.file("Corvella")));
    EXPECT_EQ(readFile(run.file("readme.txt")), "new readme");
    EXPECT_EQ(readFile(run.file("lib/one.so")), "one");
    EXPECT_EQ(readFile(run.file("lib/two.so")), "two");
    EXPECT_EQ(readFile(run.file("data/notes.txt")), "the user's notes");
    EXPECT_TRUE(scene.leftNoTemporaries());
    EXPECT_FALSE(fs::exists(run.file(".update-backup")));
    EXPECT_EQ(scene.launcher.runs, std::vector<std::string>{scene.quotedPath("MyLauncher")});
}

TEST(Installation, ProgramNameFollowsTheRecord)
{
    struct Case {
        std::string recorded;
        std::string presentAfter;
        std::string absentAfter;
        bool started;
    };
    for (const Case& c : {Case{"Corvella", "Corvella", "", true}, Case{"", "Corvella", "", false},
                          Case{"Other Name", "Other Name", "Corvella", true}}) {
        SCOPED_TRACE(c.recorded);
        Scene scene;
        scene.writePackage(fullPackage);

        ASSERT_TRUE(scene.install(c.recorded).installed);

        EXPECT_EQ(readFile(scene.run.file(c.presentAfter)), "new program");
        if (!c.absentAfter.empty()) {
            EXPECT_FALSE(fs::exists(scene.run.file(c.absentAfter)));
        }
        const auto expectedRuns =
            c.started ? std::vector{scene.quotedPath(c.presentAfter)} : std::vector<std::string>{};
        EXPECT_EQ(scene.launcher.runs, expectedRuns);
    }
}

TEST(Installation, PassesByTheUpdaterAndDottedNames)
{
    Scene scene;
    scene.writePackage({
        zipFile("Corvella", "new program"),
        zipFile("update", "new updater"),
        zipFile(".profile", "dotted file"),
        zipFolder(".hidden"),
        zipFile(".hidden/inside", "dotted folder"),
        zipFile("lib/.cache", "dotted below"),
    });

    ASSERT_TRUE(scene.install().installed);

    const auto& run = scene.run;
    EXPECT_EQ(readFile(run.file("update")), "running updater");
    EXPECT_FALSE(fs::exists(run.file(".profile")));
    EXPECT_FALSE(fs::exists(run.file(".hidden")));
    EXPECT_FALSE(fs::exists(run.file("lib/.cache")));
    EXPECT_FALSE(fs::exists(run.path() / packageFileName));
    EXPECT_FALSE(fs::exists(run.path() / packageFolderName)) << "dotted names kept it";
}

TEST(Installation, AnyFailureLeavesRunFolderAsItWas)
{
    struct Case {
        const char* what;
        std::vector<ZipEntry> package;
        std::function<void(Scene&)> arrange;
        const char* cause; // a part of the message
    };
    const auto fullAnd = [](ZipEntry extra) {
        auto entries = fullPackage;
        entries.push_back(std::move(extra));
        return entries;
    };
    const auto nothing = [](Scene&) {};
    const Case cases[] = {
        {"folder where the package has a file", fullPackage,
         [](Scene& scene) { fs::create_directories(scene.run.file("lib/two.so/inner")); },
         "lib/two.so"},
        {"file where the package has a folder", fullAnd(zipFile("zz/deeper/file", "x")),
         [](Scene& scene) { scene.run.write("zz/deeper", "a file in the way"); }, "zz/deeper"},
        {"folder under the recorded name", fullPackage,
         [](Scene& scene) {
             fs::remove(scene.run.file("MyLauncher"));
             fs::create_directories(scene.run.file("MyLauncher/settings"));
         },
         "MyLauncher"},
        {"disk full half way", fullPackage,
         [](Scene& scene) {
             scene.hooks.beforePlacing = [&scene](const fs::path& target) {
                 return target == scene.run.path() / "lib/two.so"
                            ? std::make_error_code(std::errc::no_space_on_device)
                            : std::error_code();
             };
         },
         "磁盘空间不足"},
        {"entry outside", fullAnd(zipFile("../escaped", "x")), nothing, "../escaped"},
        {"damaged data", fullAnd(zipFile("bad", "data").claimingCrc(7)), nothing, "bad"},
        {"no package", {}, nothing, "更新包"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        c.arrange(scene);
        if (!c.package.empty())
            scene.writePackage(c.package);
        auto before = snapshot(scene.run.path());
        before.erase(packageFileName);

        const auto outcome = scene.install();

        EXPECT_FALSE(outcome.installed);
        EXPECT_NE(outcome.message.find(c.cause), std::string::npos) << outcome.message;
        EXPECT_NE(outcome.message.find("原版本保持不变"), std::string::npos) << outcome.message;
        EXPECT_EQ(snapshot(scene.run.path()), before);
        EXPECT_TRUE(scene.launcher.runs.empty());
    }
}

TEST(Installation, WaitsForRecordedProgramToEndBeforeReplacingIt)
{
    Scene scene;
    scene.writePackage(fullPackage);
    scene.processes.names = {"update", "MyLauncher"};
    scene.hooks.pause = [&scene](milliseconds step) {
        EXPECT_EQ(readFile(scene.run.file("MyLauncher")), "old program")
            << "replaced while running";
        scene.paused += step;
        if (scene.paused >= milliseconds(300))
            scene.processes.names = {"update"};
    };

    ASSERT_TRUE(scene.install().installed);

    EXPECT_EQ(scene.paused, milliseconds(300));
    EXPECT_EQ(readFile(scene.run.file("MyLauncher")), "new program");
}

TEST(Installation, GivesUpWaitingAfterTheBound)
{
    Scene scene;
    scene.writePackage(fullPackage);
    scene.processes.names = {"MyLauncher"};
    scene.hooks.programExitWait = milliseconds(2000);

    ASSERT_TRUE(scene.install().installed);

    EXPECT_EQ(scene.paused, milliseconds(2000));
    EXPECT_EQ(readFile(scene.run.file("MyLauncher")), "new program");
}

} // namespace
} // namespace corvella::updater
