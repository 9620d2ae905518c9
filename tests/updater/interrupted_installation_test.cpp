/*
 * Crash-tests the installer and the start-up recovery of an interrupted update in a throwaway run
 * folder. Each Scene fills the folder with an old version and a package zip. It then runs
 * installPackage in a child process that exits abruptly after a chosen number of changes to the
 * folder. finishInterruptedUpdate then runs in the parent, or in a second child that is also
 * stopped, and the folder is compared with two snapshots: one taken before installing and one
 * taken after an unstopped install. Further cases damage the journal, remove the backup folder,
 * check the user message for each recovery result, and check that the folder lock excludes other
 * holders.
 */
#include "platform/folder_lock.h"
#include "platform/testing/fakes.h"
#include "platform/testing/isolated_child.h"
#include "support/temp_folder.h"
#include "support/zip_fixture.h"
#include "updatecheck/interrupted_update.h"
#include "updater/installation.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace corvella::updater {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::zipArchive;
using testing::ZipEntry;
using testing::zipFile;
using testing::zipFolder;
using updatecheck::finishInterruptedUpdate;
using Result = updatecheck::RecoveryOutcome::Result;

// Every file and folder below the root with its bytes and permission bits.
std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto name = entry.path().lexically_relative(root).string();
        // Permissions are printed as a decimal int, so 0755 reads 493 and 0644 reads 420 in the
        // expected strings below.
        const auto mode = std::to_string(static_cast<int>(entry.status().permissions()));
        // Folders and files get different text, so a file replaced by a folder of the same name
        // shows as a difference; a file's bytes come first, then a space and its mode.
        files[name] = entry.is_directory() ? "folder " + mode : readFile(entry.path()) + " " + mode;
    }
    return files;
}

// Entries are listed in archive order; only Corvella and lib/one.so carry Unix modes of their own.
const std::vector<ZipEntry> package = {
    zipFile("Corvella", "new program").withUnixMode(0100644),
    zipFile("readme.txt", "new readme"),
    zipFile("Corvella.txt", "new notes"),
    zipFolder("lib"),
    zipFile("lib/one.so", "one").withUnixMode(0100755),
    zipFile("lib/two.so", "two"),
    zipFolder("lib/deep"),
    zipFile("lib/deep/three.so", "three"),
};

// A run folder with an installed version and a downloaded package, and the installation's
// hooks: nothing written through to the disk, which a crash test has no use for.
struct Scene {
    Scene()
    {
        run.write("MyLauncher", "old program");
        // Gives the installed launcher run bits, so the snapshot records its mode as 493.
        fs::permissions(run.path() / "MyLauncher", fs::perms(0755));
        run.write("Corvella", "a leftover under the packaged name");
        run.write("update", "running updater");
        run.write("readme.txt", "old readme");
        run.write("lib/one.so", "old one");
        run.write("data/notes.txt", "the user's notes");
        before = snapshot(run.path());
        // The package is written after the snapshot, so a folder equal to before means the package
        // zip is gone as well.
        run.write(packageFileName, zipArchive(package));
        hooks.pause = [](std::chrono::milliseconds) {};
        hooks.sync = [](const std::vector<fs::path>&) {};
        // Writes to a sibling .new file and renames it over the target, so a stop never leaves the
        // target half written.
        hooks.writeDurably = [](const fs::path& file, std::string_view text) {
            std::ofstream(file.string() + ".new", std::ios::binary) << text;
            fs::rename(file.string() + ".new", file);
            return true;
        };
    }

    std::optional<InstallFailure> install()
    {
        return installPackage({run.path().string(), "update", "MyLauncher"}, processes, launcher,
                              hooks);
    }

    // The installation in a child process that ends abruptly right after its `stopAt`-th change
    // to the run folder. True when it got that far.
    bool installStoppingAfter(int stopAt)
    {
        bool reached = false;
        const auto report =
            platform::testing::runInChild([] { return true; },
                                          [&] {
                                              int changes = 0;
                                              // Counts every change the installer reports; _Exit
                                              // ends the child at once without destructors or
                                              // stream flushing, as a crash would.
                                              hooks.afterChange = [&changes, stopAt] {
                                                  if (++changes == stopAt)
                                                      std::_Exit(0);
                                              };
                                              install();
                                              return std::string("finished");
                                          });
        // A child that returns reports "finished", meaning the installer ran out of changes before
        // stopAt; an empty report means it ended at stopAt.
        reached = report && report->empty();
        return reached;
    }

    updatecheck::RecoveryOutcome recover(const updatecheck::JournalHooks& recoveryHooks = {})
    {
        // Keeps the caller's hooks, such as a stopping afterChange, but always swaps in the
        // scene's no-op sync.
        auto quiet = recoveryHooks;
        quiet.sync = hooks.sync;
        return finishInterruptedUpdate(run.path(), quiet);
    }

    testing::TempFolder run;
    std::map<std::string, std::string> before;
    platform::testing::FixedProcessTable processes;
    platform::testing::FakeLauncher launcher;
    InstallHooks hooks;
};

std::map<std::string, std::string> newVersion()
{
    Scene scene;
    EXPECT_EQ(scene.install(), std::nullopt);
    return snapshot(scene.run.path());
}

TEST(InterruptedInstallation, StoppedAfterAnyChangeTheNextStartEndsAllOldOrAllNew)
{
    const auto installed = newVersion();
    // The packaged program lands under the launcher's name with 0755 (493), though the archive
    // gives it 0644.
    ASSERT_EQ(installed.at("MyLauncher"), "new program 493") << "run bits given";
    // Neither the old leftover nor the packaged name remains after installing.
    ASSERT_FALSE(installed.contains("Corvella"));
    bool sawOld = false;
    bool sawNew = false;
    int stopAt = 1;
    // Stops after change 1, 2, 3 and so on until an install finishes before its stop; each stop
    // gets a fresh scene.
    for (;; ++stopAt) {
        SCOPED_TRACE("stopped after change " + std::to_string(stopAt));
        Scene scene;
        if (!scene.installStoppingAfter(stopAt))
            break;
        const auto outcome = scene.recover();
        const auto after = snapshot(scene.run.path());
        EXPECT_TRUE(after == scene.before || after == installed) << "a mix of old and new";
        sawOld = sawOld || after == scene.before;
        sawNew = sawNew || after == installed;
        // After a stop, recovery never leaves old files aside, and running it again finds nothing,
        // so one start completes the work.
        EXPECT_NE(outcome.result, Result::OldFilesKept);
        EXPECT_EQ(scene.recover().result, Result::NothingFound) << "a second start finds work";
    }
    // Breaking only at stop 14 or later means stops 1 to 13 were all reached, one per change.
    EXPECT_GT(stopAt, 13) << "every file placed is a change of its own";
    // Early stops must roll back and late ones must roll forward, so both outcomes have to appear.
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

TEST(InterruptedInstallation, AStartThatIsItselfStoppedLeavesWorkTheNextOneFinishes)
{
    const auto installed = newVersion();
    // Three install stop points; for each, the recovery itself is stopped after its 1st, 2nd and
    // later changes until a recovery runs through.
    for (int stopAt : {4, 9, 14}) {
        for (int recoveryStop = 1;; ++recoveryStop) {
            SCOPED_TRACE("installation stopped after " + std::to_string(stopAt) +
                         ", its recovery after " + std::to_string(recoveryStop));
            Scene scene;
            ASSERT_TRUE(scene.installStoppingAfter(stopAt));
            const auto report =
                platform::testing::runInChild([] { return true; },
                                              [&] {
                                                  int changes = 0;
                                                  updatecheck::JournalHooks stopping;
                                                  stopping.afterChange = [&changes, recoveryStop] {
                                                      if (++changes == recoveryStop)
                                                          std::_Exit(0);
                                                  };
                                                  scene.recover(stopping);
                                                  return std::string("finished");
                                              });
            // A later unstopped start must bring the folder to all old or all new, whatever the
            // stopped recovery left.
            scene.recover();
            const auto after = snapshot(scene.run.path());
            EXPECT_TRUE(after == scene.before || after == installed) << "a mix of old and new";
            // Anything but an empty report means the recovery ran to its end without reaching
            // recoveryStop, so no later stops are tried.
            if (report != std::string())
                break;
        }
    }
}

// The run folder of an installation stopped half-way, with some old files moved aside.
void stopHalfWay(Scene& scene)
{
    // After nine changes the journal exists and readme.txt already sits in the backup folder,
    // which the journal cases below rely on.
    ASSERT_TRUE(scene.installStoppingAfter(9));
    ASSERT_TRUE(fs::exists(scene.run.path() / updatecheck::journalFileName));
    ASSERT_EQ(readFile(scene.run.file(".update-backup/readme.txt")), "old readme");
}

TEST(InterruptedInstallation, DamagedOrEscapingJournalOnlyPutsBackWhatTheBackupsHold)
{
    const testing::TempFolder outside;
    outside.write("victim", "outside the run folder");
    std::string whole;
    {
        Scene scene;
        stopHalfWay(scene);
        whole = readFile(scene.run.file(updatecheck::journalFileName));
    }
    std::string escaping = whole;
    // Both strings are 20 characters long, so the journal keeps its length while naming a path
    // outside the run folder.
    escaping.replace(escaping.find("file kept readme.txt"), 20, "file kept ../../vict");
    // The absolute case swaps the 10 characters of lib/two.so for the victim's full path.
    const struct {
        const char* what;
        std::string journal;
    } cases[] = {
        {"empty", ""},
        {"cut short", whole.substr(0, whole.size() - 30)},
        {"naming a path outside", escaping},
        {"naming an absolute path",
         std::string(whole).replace(whole.find("lib/two.so"), 10, outside.file("victim"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        stopHalfWay(scene);
        // Overwrites the journal left by the stopped install with the damaged text.
        std::ofstream(scene.run.file(updatecheck::journalFileName), std::ios::binary) << c.journal;

        const auto outcome = scene.recover();

        // With any of these journals, recovery undoes the install: each old file comes back from
        // the backups and the update's leftovers go.
        EXPECT_EQ(outcome.result, Result::Undone);
        const auto after = snapshot(scene.run.path());
        for (const auto& [name, content] : scene.before)
            EXPECT_EQ(after.at(name), content) << name << " is not the old one";
        for (const char* leftover : {"temp", "temp.zip", ".update-journal", ".update-backup"})
            EXPECT_FALSE(after.contains(leftover)) << leftover;
        // The victim keeps its text and mode 0644, printed as 420.
        EXPECT_EQ(snapshot(outside.path()),
                  (std::map<std::string, std::string>{{"victim", "outside the run folder 420"}}));
    }
}

TEST(InterruptedInstallation, BackupFolderRemovedByHandStillEndsAllNew)
{
    const auto installed = newVersion();
    Scene scene;
    stopHalfWay(scene);
    // With the backups gone, only rolling forward is left, and the recovery still reaches the full
    // new version.
    fs::remove_all(scene.run.path() / ".update-backup");

    EXPECT_EQ(scene.recover().result, Result::Finished);
    EXPECT_EQ(snapshot(scene.run.path()), installed);
}

TEST(InterruptedInstallation, LeftoversOfADownloadOrAnUnpackingGoAndNothingElse)
{
    Scene scene;
    // A half-unpacked temp folder and a half-written journal, with no journal itself, count as
    // leftovers. Recovery reports NothingFound yet removes them and the downloaded package, since
    // before holds neither.
    scene.run.write("temp/readme.txt", "half unpacked");
    scene.run.write(".update-journal.new", "corvella update jou");

    EXPECT_EQ(scene.recover().result, Result::NothingFound);
    EXPECT_EQ(snapshot(scene.run.path()), scene.before);
}

// Only old files left behind are worth a word to the user, and the words say where they are.
TEST(InterruptedInstallation, TheUserIsToldOnlyOfOldFilesKept)
{
    // The message for OldFilesKept embeds the backup folder's path; every other result yields an
    // empty message.
    const fs::path kept = fs::path("run") / ".update-backup";
    EXPECT_EQ(updatecheck::recoveryMessage({Result::OldFilesKept, kept}),
              "上次升级未能完成，已尽量恢复原有文件；未能恢复的原有文件保存在文件夹“" +
                  kept.string() + "”中。");
    for (const Result quiet : {Result::NothingFound, Result::Finished, Result::Undone})
        EXPECT_EQ(updatecheck::recoveryMessage({quiet, {}}), "");
}

TEST(InterruptedInstallation, OneUpdaterAtATimeHoldsTheRunFolder)
{
    const testing::TempFolder run;
    // While first holds the lock, a second try in the same process and one in a child process both
    // fail.
    auto first = platform::tryLockFolder(run.path().string());
    ASSERT_TRUE(first);
    EXPECT_FALSE(platform::tryLockFolder(run.path().string()));
    const auto report =
        platform::testing::runInChild([] { return true; },
                                      [&] {
                                          return platform::tryLockFolder(run.path().string())
                                                     ? "another process got the lock"
                                                     : "";
                                      });
    EXPECT_EQ(report, std::string());
    // Releasing first frees the folder for the next try.
    first.reset();
    EXPECT_TRUE(platform::tryLockFolder(run.path().string()));
    // The folder stays empty, so the lock is not held through a file placed in it.
    EXPECT_EQ(snapshot(run.path()).size(), 0u) << "the lock leaves no file";
}

} // namespace
} // namespace corvella::updater
