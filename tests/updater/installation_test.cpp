/*
 * Exercises installPackage, startProgramAgain and the failure wording against a temporary run
 * folder. A fixed process table, a fake launcher and hooks stand in for pausing, syncing and
 * failing a placement. Scene builds a run folder holding an old version and user data, writes a
 * zip package into it, and calls installPackage with the run path, the updater's name and the
 * recorded program name. Tests compare snapshots of the folder taken before and after, so a failed
 * install must leave every file's bytes and permission bits exactly as they were, apart from the
 * package file it uses up.
 */
#include "platform/testing/fakes.h"
#include "support/temp_folder.h"
#include "support/zip_fixture.h"
#include "updater/failure_text.h"
#include "updater/installation.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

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
    // Keyed by the path relative to root, so two snapshots of one folder compare equal; folders
    // record only their mode.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto name = entry.path().lexically_relative(root).string();
        // Permission bits are part of each value, so a changed mode shows up as a difference too.
        const auto mode = std::to_string(static_cast<int>(entry.status().permissions()));
        files[name] = entry.is_directory() ? "folder " + mode : readFile(entry.path()) + " " + mode;
    }
    return files;
}

// All three execute bits are needed, not just the owner's.
bool isExecutableByAll(const fs::path& file)
{
    using enum fs::perms;
    const auto perms = fs::status(file).permissions();
    return (perms & (owner_exec | group_exec | others_exec)) ==
           (owner_exec | group_exec | others_exec);
}

// A run folder with an installed version, the services the installation uses, and what it did.
struct Scene {
    // Sets up the old program under the recorded name "MyLauncher", the running updater "update",
    // a file the package replaces, and user data the package does not contain.
    Scene()
    {
        run.write("MyLauncher", "old program");
        run.write("update", "running updater");
        run.write("readme.txt", "old readme");
        run.write("data/notes.txt", "the user's notes");
        // Pauses are added up instead of slept, so waiting tests finish at once and can read the
        // total.
        hooks.pause = [this](milliseconds step) { paused += step; };
    }

    void writePackage(const std::vector<ZipEntry>& entries)
    {
        run.write(packageFileName, zipArchive(entries));
    }

    // How the installation ended, as the progress window shows it.
    struct Ended {
        bool installed;
        std::string message;
    };
    // The second field of the spec is the updater's file name, which the package must not
    // overwrite.
    Ended install(std::string recordedName = "MyLauncher")
    {
        const auto failure = installPackage(
            {run.path().string(), "update", std::move(recordedName)}, processes, launcher, hooks);
        // An empty optional means success; any failure is turned into the words the user would
        // see.
        return {!failure, failure ? installFailureMessage(*failure) : std::string()};
    }

    std::string quotedPath(const std::string& name) const { return "\"" + run.file(name) + "\""; }
    // As the system names the executable of a process started from the run folder.
    std::string resolved(const std::string& name) const
    {
        // weakly_canonical also works for a file that does not exist, as for the recorded name
        // "Gone".
        return fs::weakly_canonical(run.path() / name).string();
    }

    // Both the downloaded package and the package folder must be gone.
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

// Mode 0100644 is a regular file without execute bits; the first test requires the installed
// program to have them anyway. The program ships as "Corvella" and is installed under the recorded
// name.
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
    // The shipped name must not remain next to the recorded one.
    EXPECT_FALSE(fs::exists(run.file("Corvella")));
    EXPECT_EQ(readFile(run.file("readme.txt")), "new readme");
    EXPECT_EQ(readFile(run.file("lib/one.so")), "one");
    EXPECT_EQ(readFile(run.file("lib/two.so")), "two");
    // Files the package does not contain are left alone.
    EXPECT_EQ(readFile(run.file("data/notes.txt")), "the user's notes");
    EXPECT_TRUE(scene.leftNoTemporaries());
    // A successful install removes its backup folder.
    EXPECT_FALSE(fs::exists(run.file(".update-backup")));
    // The program is started once, by its full path in quotes.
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
    // An empty record installs under the shipped name but starts nothing. A different name, even
    // one with a blank in it, replaces "Corvella" entirely.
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
    // The running updater keeps its old bytes.
    EXPECT_EQ(readFile(run.file("update")), "running updater");
    // Entries whose name, or any part of whose path, begins with a dot are skipped at every depth.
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
    // Copies fullPackage and appends one entry.
    const auto fullAnd = [](ZipEntry extra) {
        auto entries = fullPackage;
        entries.push_back(std::move(extra));
        return entries;
    };
    const auto nothing = [](Scene&) {};
    // Each case breaks a different step: a folder or a file in the way of the package, a folder
    // under the recorded name, a disk that fills before lib/two.so, a path leaving the run folder,
    // an entry with a wrong stored CRC, and no package at all.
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
        // The package file is expected to be gone after any attempt, so it is left out of the
        // before picture.
        auto before = snapshot(scene.run.path());
        before.erase(packageFileName);

        const auto outcome = scene.install();

        EXPECT_FALSE(outcome.installed);
        // Each message names its cause and ends with the phrase used when nothing was installed.
        EXPECT_NE(outcome.message.find(c.cause), std::string::npos) << outcome.message;
        EXPECT_NE(outcome.message.find("原版本保持不变"), std::string::npos) << outcome.message;
        // Every byte and mode is as it was before, and nothing was started.
        EXPECT_EQ(snapshot(scene.run.path()), before);
        EXPECT_TRUE(scene.launcher.runs.empty());
    }
}

// The words the progress window shows, cause by cause.
TEST(Installation, EachFailureHasItsOwnWords)
{
    using enum InstallFailure::Cause;
    // The cause wording comes from failureCause, so this test checks only the sentence built
    // around it.
    const auto full = std::make_error_code(std::errc::no_space_on_device);
    const std::string cause = failureCause(full);
    const std::string kept = "未安装任何文件，原版本保持不变。";
    const UnpackFailure damaged{UnpackFailure::Cause::DamagedDirectory, {}, {}};
    struct Case {
        InstallFailure failure;
        std::string words;
    };
    // From how the cases fill them, the five fields hold a cause, a path, an error code, an unpack
    // failure and a folder, in that order.
    const Case cases[] = {
        {{CannotMakeFolder, {}, full, {}, {}},
         "更新安装失败：无法建立临时文件夹（" + cause + "）。" + kept},
        {{NotUnpacked, {}, {}, damaged, {}}, "更新安装失败：更新包的目录已损坏。" + kept},
        {{ProgramStillRuns, "MyLauncher", {}, {}, {}},
         "“MyLauncher”仍在运行，请关闭后重新升级。" + kept},
        {{CannotWrite, "lib/a.so", full, {}, {}},
         "更新安装失败：无法写入“lib/a.so”（" + cause + "）。" + kept},
        {{CannotRecord, {}, {}, {}, {}},
         "更新安装失败：无法写入安装记录（磁盘空间不足或没有写入权限）。" + kept},
        {{RolledBack, "lib/a.so", full, {}, {}},
         "更新安装失败：无法写入“lib/a.so”（" + cause + "）。已恢复原有文件，" + kept},
        {{NotAllRestored, "lib/a.so", full, {}, "run/.update-backup"},
         "更新安装失败：无法写入“lib/a.so”（" + cause +
             "）。原有文件未能全部恢复，未恢复的文件保存在文件夹“run/.update-backup”中。"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(installFailureMessage(c.failure), c.words);
}

TEST(Installation, WaitsForRecordedProgramToEndBeforeReplacingIt)
{
    Scene scene;
    scene.writePackage(fullPackage);
    // Both the updater and the program show as running, by resolved path.
    scene.processes.paths = {scene.resolved("update"), scene.resolved("MyLauncher")};
    // Each pause first checks that the program file is still the old one. Once 300 ms of pauses
    // have passed, the program is removed from the table.
    scene.hooks.pause = [&scene](milliseconds step) {
        EXPECT_EQ(readFile(scene.run.file("MyLauncher")), "old program")
            << "replaced while running";
        scene.paused += step;
        if (scene.paused >= milliseconds(300))
            scene.processes.paths = {scene.resolved("update")};
    };

    ASSERT_TRUE(scene.install().installed);

    // Waiting stops exactly when the program leaves, with no extra pause.
    EXPECT_EQ(scene.paused, milliseconds(300));
    EXPECT_EQ(readFile(scene.run.file("MyLauncher")), "new program");
}

TEST(Installation, OnlyThisInstallationsProgramStillRunningAfterTheBoundStopsIt)
{
    struct Case {
        const char* what;
        std::function<std::vector<std::string>(const Scene&)> running;
        bool installed;
        milliseconds paused;
    };
    // A process of the same name elsewhere does not belong to this installation, so the install
    // goes ahead without pausing. This folder's program still running after the 2000 ms bound
    // aborts the install and changes nothing.
    const Case cases[] = {
        {"the same name elsewhere",
         [](const Scene&) {
             return std::vector<std::string>{"/home/other/MyLauncher", "/opt/MyLauncher"};
         },
         true, milliseconds(0)},
        {"this installation's program",
         [](const Scene& scene) { return std::vector{scene.resolved("MyLauncher")}; }, false,
         milliseconds(2000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.writePackage(fullPackage);
        // The name shows as running in both cases, so only the paths tell the two apart.
        scene.processes.names = {"MyLauncher"};
        scene.processes.paths = c.running(scene);
        scene.hooks.programExitWait = milliseconds(2000);
        auto before = snapshot(scene.run.path());
        before.erase(packageFileName);

        const auto outcome = scene.install();

        EXPECT_EQ(outcome.installed, c.installed);
        EXPECT_EQ(scene.paused, c.paused);
        // Temporaries are removed whether or not the install went through.
        EXPECT_TRUE(scene.leftNoTemporaries());
        if (!c.installed) {
            EXPECT_EQ(outcome.message,
                      "“MyLauncher”仍在运行，请关闭后重新升级。未安装任何文件，原版本保持不变。");
            EXPECT_EQ(snapshot(scene.run.path()), before);
            EXPECT_TRUE(scene.launcher.runs.empty());
        }
    }
}

TEST(Installation, AfterAnUpdateThatInstalledNothingTheOldProgramStartsAgain)
{
    const struct {
        const char* what;
        std::string recordedName;
        bool running;
        bool started;
    } cases[] = {
        {"the recorded program", "MyLauncher", false, true},
        {"still running", "MyLauncher", true, false},
        {"missing", "Gone", false, false},
        {"no record", "", false, false},
        {"not a bare name", "../MyLauncher", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        if (c.running)
            scene.processes.paths = {scene.resolved(c.recordedName)};

        startProgramAgain({scene.run.path().string(), "update", c.recordedName}, scene.processes,
                          scene.launcher);

        EXPECT_EQ(scene.launcher.runs, c.started ? std::vector{scene.quotedPath(c.recordedName)}
                                                 : std::vector<std::string>{});
    }
}

TEST(Installation, OldFilesThatCannotBePutBackAreKeptAndTheMessageSaysWhere)
{
    Scene scene;
    scene.writePackage(fullPackage);
    // The new readme is in place when the disk fills up; something then takes its name so
    // that neither it nor the old one can go back there.
    scene.hooks.beforePlacing = [&scene](const fs::path& target) {
        if (target != scene.run.path() / "lib/two.so")
            return std::error_code();
        // A file below readme.txt turns readme.txt into a folder, so neither version of the readme
        // can be written back there.
        fs::remove(scene.run.file("readme.txt"));
        scene.run.write("readme.txt/in the way", "x");
        return std::make_error_code(std::errc::no_space_on_device);
    };

    const auto outcome = scene.install();

    EXPECT_FALSE(outcome.installed);
    // The backup folder lies inside the run folder and keeps the old readme.
    const fs::path backup = scene.run.path() / ".update-backup";
    EXPECT_NE(outcome.message.find("磁盘空间不足"), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find("“" + backup.string() + "”"), std::string::npos)
        << outcome.message;
    // Because not everything was restored, the phrase for an unchanged version must not appear.
    EXPECT_EQ(outcome.message.find("原版本保持不变"), std::string::npos) << outcome.message;
    EXPECT_EQ(readFile((backup / "readme.txt").string()), "old readme");
    // Files that could be put back were put back.
    EXPECT_EQ(readFile(scene.run.file("MyLauncher")), "old program");
    EXPECT_TRUE(scene.leftNoTemporaries());
}

// A folder on another file system than the temporary folder, removed with everything in it at
// the end; empty when the machine has no such place.
class FolderOnOtherFileSystem {
public:
    // Compares device numbers from stat and takes the first candidate on another device where
    // mkdtemp succeeds. If near cannot be read by stat, or no candidate qualifies, path_ stays
    // empty.
    explicit FolderOnOtherFileSystem(const fs::path& near)
    {
        struct stat nearInfo {};
        if (::stat(near.c_str(), &nearInfo) != 0)
            return;
        for (const char* base : {"/dev/shm", "/run/user", "/var/tmp"}) {
            struct stat info {};
            if (::stat(base, &info) != 0 || info.st_dev == nearInfo.st_dev)
                continue;
            std::string name = std::string(base) + "/corvella-test-XXXXXX";
            // mkdtemp fills in the XXXXXX in place, so name then holds the folder it created.
            if (::mkdtemp(name.data()) != nullptr) {
                path_ = name;
                return;
            }
        }
    }
    ~FolderOnOtherFileSystem()
    {
        // Errors while removing the folder are ignored.
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    // Copying is disabled, so exactly one object removes the folder.
    FolderOnOtherFileSystem(const FolderOnOtherFileSystem&) = delete;
    FolderOnOtherFileSystem& operator=(const FolderOnOtherFileSystem&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(Installation, SubfolderLinkedToAnotherFileSystemIsReplacedAndRestoredLikeAnyOther)
{
    struct Case {
        const char* what;
        const char* failAt; // nullptr: nothing fails
    };
    for (const Case& c : {Case{"installed", nullptr}, Case{"failing later", "shared/deeper/z"}}) {
        SCOPED_TRACE(c.what);
        Scene scene;
        const FolderOnOtherFileSystem elsewhere(scene.run.path());
        if (elsewhere.path().empty())
            GTEST_SKIP() << "no second file system to link to";
        std::ofstream(elsewhere.path() / "plugin.so") << "old plugin";
        // The old plugin can only be read by its owner, so restoring it must also bring back that
        // mode, which the snapshot checks.
        fs::permissions(elsewhere.path() / "plugin.so", fs::perms::owner_read);
        // "shared" in the run folder links to the other file system, and the package writes
        // through that link.
        fs::create_directory_symlink(elsewhere.path(), scene.run.path() / "shared");
        auto entries = fullPackage;
        entries.push_back(zipFile("shared/plugin.so", "new plugin"));
        entries.push_back(zipFile("shared/deeper/z", "z"));
        scene.writePackage(entries);
        if (c.failAt)
            scene.hooks.beforePlacing = [&scene, &c](const fs::path& target) {
                return target == scene.run.path() / c.failAt
                           ? std::make_error_code(std::errc::no_space_on_device)
                           : std::error_code();
            };
        // recursive_directory_iterator does not follow directory links by default, so the linked
        // folder needs its own snapshot.
        auto before = snapshot(scene.run.path());
        before.erase(packageFileName);
        const auto elsewhereBefore = snapshot(elsewhere.path());

        const auto outcome = scene.install();

        EXPECT_EQ(outcome.installed, c.failAt == nullptr) << outcome.message;
        if (outcome.installed) {
            EXPECT_EQ(readFile(scene.run.file("shared/plugin.so")), "new plugin");
            EXPECT_EQ(readFile(scene.run.file("shared/deeper/z")), "z");
            EXPECT_FALSE(fs::exists(scene.run.file(".update-backup")));
        } else {
            EXPECT_NE(outcome.message.find("原版本保持不变"), std::string::npos) << outcome.message;
            EXPECT_EQ(snapshot(scene.run.path()), before);
            EXPECT_EQ(snapshot(elsewhere.path()), elsewhereBefore);
        }
    }
}

TEST(Installation, UnpackedFilesReachTheDiskBeforeTheJournalAndNewOnesBeforeTheOldGo)
{
    Scene scene;
    scene.writePackage(fullPackage);
    std::vector<std::vector<std::string>> syncs;
    // At each sync, the journal and the old program moved into the backup must either both exist
    // or both be absent: the first sync comes before both, the second after both.
    scene.hooks.sync = [&](const std::vector<fs::path>& folders) {
        const bool journalWritten = fs::exists(scene.run.path() / ".update-journal");
        const bool oldProgramAside = fs::exists(scene.run.path() / ".update-backup/MyLauncher");
        EXPECT_EQ(journalWritten, oldProgramAside) << "synced at the wrong moment";
        std::vector<std::string> relative;
        relative.reserve(folders.size());
        for (const fs::path& folder : folders)
            relative.push_back(folder.lexically_relative(scene.run.path()).string());
        syncs.push_back(relative);
    };

    ASSERT_TRUE(scene.install().installed);

    // Exactly two syncs take place: the unpacked folder "temp", then the run folder and lib, where
    // new files were placed.
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_THAT(syncs[0], ::testing::ElementsAre("temp"));
    EXPECT_THAT(syncs[1], ::testing::UnorderedElementsAre(".", "lib"));
}

TEST(FailureCause, SaysTheCommonCausesInWordsAndNeverInTheSystemsEnglish)
{
    struct Case {
        std::errc error;
        const char* words;
    };
    const Case cases[] = {
        {std::errc::no_space_on_device, "磁盘空间不足"},
        {std::errc::permission_denied, "没有写入权限"},
        {std::errc::operation_not_permitted, "没有写入权限"},
        {std::errc::read_only_file_system, "磁盘是只读的"},
        {std::errc::cross_device_link, "文件不能在两个磁盘之间移动"},
        {std::errc::device_or_resource_busy, "文件正在使用中"},
        {std::errc::text_file_busy, "文件正在使用中"},
    };
    // Each common error maps to fixed words; two errors can share the same words.
    for (const Case& c : cases)
        EXPECT_EQ(failureCause(std::make_error_code(c.error)), c.words);

    // An uncommon error is described by its number, never by the system's message text.
    const auto other = std::make_error_code(std::errc::protocol_error);
    const std::string words = failureCause(other);
    EXPECT_EQ(words.find(other.message()), std::string::npos) << words;
    EXPECT_NE(words.find(std::to_string(other.value())), std::string::npos) << words;
}

} // namespace
} // namespace corvella::updater
