/*
 * Tests the /proc-reading process table on a made-up tree and on the live system. writeProcesses
 * builds the one tree that both made-up tests read. Names fall back from the exe link's filename
 * to the first command-line argument, then to comm. Zombies and non-numeric entries such as self
 * and net are left out. Paths come only from readable exe links, with the " (deleted)" suffix
 * removed.
 */
#include "platform/posix/posix_process_table.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace corvella::platform::posix {
namespace {

using ::testing::UnorderedElementsAre;

// A stand-in for /proc: one process that runs its executable, one whose executable went, one
// of another user (no readable exe link), a kernel thread and a zombie.
void writeProcesses(const corvella::testing::TempFolder& proc)
{
    // Pid 10 has only an exe link, so its name comes from the link target's filename.
    std::filesystem::create_directories(proc.path() / "10");
    std::filesystem::create_symlink("/opt/lumivar/Corvella", proc.path() / "10" / "exe");
    // The length 32 keeps the embedded NULs: 24 characters of path, a NUL, 6 of flag and a final
    // NUL. The name comes from the first argument's filename.
    proc.write("20/cmdline", std::string("/usr/bin/other-user-tool\0--flag\0", 32));
    proc.write("20/comm", "other-user-tool\n");
    proc.write("30/comm", "kworker/0:1\n");
    // Pid 40's target carries the " (deleted)" suffix, and both its name and its path are expected
    // with the suffix stripped.
    std::filesystem::create_symlink("/opt/old/Corvella (deleted)", proc.path() / "40_exe_target");
    std::filesystem::create_directories(proc.path() / "40");
    std::filesystem::rename(proc.path() / "40_exe_target", proc.path() / "40" / "exe");
    proc.write("50/comm", "Corvella\n");
    // Pid 50 is a zombie by state Z in its stat, so its exe link is skipped even though it is
    // readable.
    proc.write("50/stat", "50 (Corvella) Z 1 50 50 0 -1\n");
    std::filesystem::create_symlink("/opt/ended/Corvella", proc.path() / "50" / "exe");
    proc.write("self/comm", "ignored\n");
    proc.write("net/comm", "ignored\n");
}

TEST(ProcFsProcessTable,
     NamesComeFromTheExecutableThenTheFirstArgumentThenTheShortNameForLiveProcesses)
{
    corvella::testing::TempFolder proc;
    writeProcesses(proc);

    ProcFsProcessTable table(proc.path().string());
    // Corvella appears twice, from pids 10 and 40; pid 30 gets its name from comm alone, and
    // zombie 50 adds nothing.
    EXPECT_THAT(table.executableNames(),
                UnorderedElementsAre("Corvella", "other-user-tool", "kworker/0:1", "Corvella"));
}

TEST(ProcFsProcessTable, PathsComeOnlyFromReadableExecutableLinksOfLiveProcesses)
{
    corvella::testing::TempFolder proc;
    writeProcesses(proc);

    ProcFsProcessTable table(proc.path().string());
    EXPECT_THAT(table.executablePaths(),
                UnorderedElementsAre("/opt/lumivar/Corvella", "/opt/old/Corvella"));
}

TEST(ProcFsProcessTable, TheRunningTestFindsItself)
{
    // With no argument the table reads the real /proc, where the test binary is expected to be
    // named platform_tests.
    ProcFsProcessTable table;
    const auto names = table.executableNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "platform_tests"), names.end());
    const auto paths = table.executablePaths();
    const auto own = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_NE(std::find(paths.begin(), paths.end(), own), paths.end());
}

} // namespace
} // namespace corvella::platform::posix
