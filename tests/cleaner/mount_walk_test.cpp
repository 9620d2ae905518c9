/*
 * Runs purgeFolder and sweepFiles with an FdFileTree inside a child process. The first lambda
 * prepares private mounts; the second does the cleaning and returns a string of problems, which is
 * empty when all went well. runInChild yields no value when the preparation fails, and the test
 * then skips; otherwise the parent checks what the child saw and what stayed outside the cleaned
 * folder.
 */
#include "cleaner/folder_cleaning.h"
#include "platform/posix/cleaning/fd_file_tree.h"
#include "platform/testing/isolated_child.h"
#include "support/temp_folder.h"
#include "test_profile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace corvella::cleaner {
namespace {

namespace fs = std::filesystem;
using namespace platform::testing;

// Mounts exist only in a child process with mounts of its own, inside the test's folder; where
// the machine allows no such child, these tests skip.
class MountWalk : public ::testing::Test {
protected:
    std::string path(const char* name) const { return (temp.path() / name).string(); }

    corvella::testing::TempFolder temp;
};

TEST_F(MountWalk, WhatIsBoundIntoTheFolderFromElsewhereIsNeitherEnteredNorChanged)
{
    // Long enough that a wipe of it would show.
    const std::string index(200, 'i');
    temp.write("outside/folder/kept.txt", "not ours");
    temp.write("outside/index.dat", index);
    temp.write("outside/locked.txt", "read-only and not ours");
    // Read-only, so a permission change made through the bind would show at the end.
    fs::permissions(path("outside/locked.txt"), fs::perms::owner_read);
    fs::create_directories(path("clean/folder"));
    // Empty files in the cleaned folder serve as bind targets, because a file can only be bound
    // onto an existing file; plain.txt is bound over by nothing and must go.
    for (const char* name : {"clean/index.dat", "clean/locked.txt", "clean/plain.txt"})
        temp.write(name, "");

    const auto report = runInChild(
        [&] {
            return enterPrivateMounts() &&
                   bindMount(path("outside/folder"), path("clean/folder")) &&
                   bindMount(path("outside/index.dat"), path("clean/index.dat")) &&
                   bindMount(path("outside/locked.txt"), path("clean/locked.txt"));
        },
        [&] {
            platform::posix::FdFileTree tree("/proc", testUserId());
            // The purge with index wiping and the sweep both run over the same folder.
            purgeFolder(tree, {path("clean"), false}, {.wipeIndexDat = true});
            sweepFiles(tree, {path("clean"), false});
            return std::string();
        });
    if (!report)
        GTEST_SKIP() << "no private mounts on this machine";

    EXPECT_EQ(*report, "");
    EXPECT_FALSE(fs::exists(path("clean/plain.txt")));
    EXPECT_EQ(testing::readFile(path("outside/folder/kept.txt")), "not ours");
    EXPECT_EQ(testing::readFile(path("outside/index.dat")), index);
    EXPECT_EQ(fs::status(path("outside/locked.txt")).permissions(), fs::perms::owner_read);
}

// An overlay gives its files the device of the layer they come from, not its own.
TEST_F(MountWalk, AFileHeldOpenOnAnOverlayStays)
{
    temp.write("lower/held.txt", "in use");
    temp.write("lower/plain.txt", "junk");
    temp.write("lower/folder/inner.txt", "junk");
    // The tmpfs holds both the upper and work folders, because an overlay needs them on one file
    // system.
    for (const char* folder : {"upper-fs", "merged"})
        fs::create_directory(path(folder));

    const auto report = runInChild(
        [&] {
            std::error_code error;
            return enterPrivateMounts() && mountTmpfs(path("upper-fs")) &&
                   fs::create_directory(path("upper-fs/upper"), error) &&
                   fs::create_directory(path("upper-fs/work"), error) &&
                   mountOverlay(path("lower"), path("upper-fs/upper"), path("upper-fs/work"),
                                path("merged"));
        },
        [&] {
            // Opened inside the child, after the overlay is mounted, so the file is in use through
            // the merged view.
            std::ifstream held(path("merged/held.txt"));
            platform::posix::FdFileTree tree("/proc", testUserId());
            purgeFolder(tree, {path("merged"), false}, {});
            std::string problems;
            if (!fs::exists(path("merged/held.txt")))
                problems += "the file held open went. ";
            // Everything not held open must be gone, the folder included.
            if (fs::exists(path("merged/plain.txt")) || fs::exists(path("merged/folder")))
                problems += "the rest stayed. ";
            return problems;
        });
    if (!report)
        GTEST_SKIP() << "no overlay in private mounts on this machine";

    EXPECT_EQ(*report, "");
}

} // namespace
} // namespace corvella::cleaner
