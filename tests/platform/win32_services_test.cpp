/*
 * Exercises the Win32 file, folder-lock, process and launcher services directly, each test inside
 * its own temporary folder. The file tests check exclusive creation with positioned writes,
 * whole-file replacement that leaves no side file, file stamps, and recognising programs. The
 * folder lock is checked for exclusivity within one process. The process services are checked by
 * finding the running test program, and the launcher by polling for the file a started command
 * writes.
 */
#include "platform/file_stamp.h"
#include "platform/file_sync.h"
#include "platform/folder_lock.h"
#include "platform/positioned_file.h"
#include "platform/system.h"
#include "platform/win32/win32_launcher.h"
#include "platform/win32/win32_processes.h"
#include "support/temp_folder.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

// The Win32 services, run under Wine or Windows. Nothing here changes anything outside the
// test's own temporary folder; the one program started writes a file into it.

namespace corvella::platform {
namespace {

using testing::readFile;
using testing::TempFolder;

// Final path component, used to compare the running executable with the names in the process
// table.
std::string baseName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

TEST(Win32Files, NewFilesAreCreatedOnlyWhereNothingIs)
{
    const TempFolder folder;
    const std::string path = folder.file("part");
    NewFile created = createNewFile(path);
    ASSERT_TRUE(created.file);
    // Writing at offset 4 into an empty file leaves a gap that the write at 0 fills, giving length
    // 8; truncating to 6 leaves headta.
    EXPECT_TRUE(created.file->writeAt(4, "tail", 4));
    EXPECT_TRUE(created.file->writeAt(0, "head", 4));
    EXPECT_EQ(created.file->length(), 8);
    EXPECT_TRUE(created.file->truncate(6));
    created.file.reset();
    EXPECT_EQ(readFile(path), "headta");

    // A second exclusive create on the same path yields no file, sets nameTaken and leaves the
    // existing bytes as they were.
    const NewFile again = createNewFile(path);
    EXPECT_FALSE(again.file);
    EXPECT_TRUE(again.nameTaken);
    EXPECT_EQ(readFile(path), "headta");
}

TEST(Win32Files, DurableWritesReplaceTheFileWhole)
{
    const TempFolder folder;
    const std::string path = folder.write("update.ini", "old");
    EXPECT_TRUE(writeFileDurably(path, "new contents"));
    EXPECT_EQ(readFile(path), "new contents");
    // No file with a .new suffix may remain beside the target after the replacement.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    EXPECT_TRUE(syncFolder(folder.path().string()));
    // A parent folder that does not exist makes the durable write fail.
    EXPECT_FALSE(writeFileDurably(folder.file("missing\\update.ini"), "x"));
}

TEST(Win32Files, StampsAndProgramsAreTold)
{
    const TempFolder folder;
    const std::string text = folder.write("name.txt", "12345");
    const auto stamp = regularFileStamp(text);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->size, 5);
    // Folders and missing paths get no regular-file stamp.
    EXPECT_FALSE(regularFileStamp(folder.path().string()));
    EXPECT_FALSE(regularFileStamp(folder.file("missing")));

    // A two-byte file named tool.EXE counts as a program, while name.txt and the folder do not.
    EXPECT_TRUE(isExecutableFile(folder.write("tool.EXE", "MZ")));
    EXPECT_FALSE(isExecutableFile(text));
    EXPECT_FALSE(isExecutableFile(folder.path().string()));
}

TEST(Win32FolderLock, OneHolderAtATimeEvenInOneProcess)
{
    const TempFolder folder;
    auto held = tryLockFolder(folder.path().string());
    ASSERT_TRUE(held);
    EXPECT_FALSE(tryLockFolder(folder.path().string()));
    // A trailing separator names the same folder, so this lock must be refused as well.
    EXPECT_FALSE(tryLockFolder(folder.path().string() + "\\"));
    held.reset();
    EXPECT_TRUE(tryLockFolder(folder.path().string()));
    // Locking a path that does not exist fails.
    EXPECT_FALSE(tryLockFolder(folder.file("missing")));
}

TEST(Win32Processes, TheRunningProgramIsFoundByItsName)
{
    const std::string self = baseName(currentExecutablePath());
    ASSERT_FALSE(self.empty());
    win32::SnapshotProcessTable table;
    const auto names = table.executableNames();
    EXPECT_NE(std::find(names.begin(), names.end(), self), names.end());

    std::string upper = self;
    // Upper-casing the name checks that the lookup ignores case.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    win32::Win32ProcessControl control;
    // Another copy of this test program may run beside it, so the one found need not be us.
    EXPECT_TRUE(control.pidOfExecutable(upper));
    // Our own process is never ended, nor the system's.
    EXPECT_FALSE(control.wouldTerminate(static_cast<int>(QCoreApplication::applicationPid())));
    EXPECT_FALSE(control.wouldTerminate(4));
    // A name that no process has gives an empty answer.
    EXPECT_FALSE(control.pidOfExecutable("no-such-program-here.exe"));
}

TEST(Win32Launcher, ACommandLineRunsAsWritten)
{
    const TempFolder folder;
    const std::string out = folder.file("out.txt");
    // The redirection makes cmd write started into out. The test polls up to 100 times at 100 ms,
    // about ten seconds, for the file to gain contents.
    win32::Win32Launcher().runProgram("cmd.exe /c echo started> \"" + out + "\"");
    for (int i = 0; i < 100 && readFile(out).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Only the first seven characters are compared, so the line ending echo adds does not matter.
    EXPECT_EQ(readFile(out).substr(0, 7), "started");
}

} // namespace
} // namespace corvella::platform
