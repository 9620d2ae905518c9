/*
 * Checks launchArguments, which turns a Windows-style command line into an argument list, and
 * PosixLauncher::startProgram, which runs a program with given arguments. Command lines are split
 * at spaces unless quoted, and an explorer invocation becomes xdg-open with the rest of the line.
 * The launcher test writes a shell script into a folder whose name holds quotes and reads back
 * what the script was given.
 */
#include "platform/posix/posix_launcher.h"
#include "support/temp_folder.h"

#include <QDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace corvella::platform::posix {
namespace {

using Args = std::vector<std::string>;

// A Desktop made of an empty first value and a check that answers false for every string.
const Desktop bareDesktop{{}, [](const std::string&) { return false; }};

TEST(LaunchArguments, WindowsCommandLinesBecomeArgumentLists)
{
    const struct {
        const char* commandLine;
        Args expected;
    } cases[] = {
        {"xterm", {"xterm"}},
        {"xterm -e top", {"xterm", "-e", "top"}},
        {"\"/opt/my tools/run\" --fast", {"/opt/my tools/run", "--fast"}},
        {"", {}},
        {"   ", {}},
        {"explorer https://www.debian.org/", {"xdg-open", "https://www.debian.org/"}},
        {"EXPLORER.EXE https://a.example/?q=1&r=2", {"xdg-open", "https://a.example/?q=1&r=2"}},
        {"C:\\Windows\\explorer.exe file.txt", {"xdg-open", "file.txt"}},
        {"explorer http://a.example/x y", {"xdg-open", "http://a.example/x y"}},
        {"explorer \"/home/u/my files\"", {"xdg-open", "/home/u/my files"}},
        {"explorer https://a.example/?q=\"a  b\"&r=\\x",
         {"xdg-open", "https://a.example/?q=\"a  b\"&r=\\x"}},
        {"explorers x", {"explorers", "x"}},
    };
    // The explorer cases match the name without regard to case, path or .exe. What follows stays
    // one argument just as written, inner quotes and backslashes included; only an argument quoted
    // as a whole loses its quotes. explorers does not match.
    for (const auto& c : cases)
        EXPECT_EQ(launchArguments(c.commandLine, bareDesktop), c.expected) << c.commandLine;
}

TEST(LaunchArguments, ExplorerAloneOpensTheHomeFolder)
{
    EXPECT_EQ(launchArguments("explorer ", bareDesktop),
              (Args{"xdg-open", QDir::homePath().toStdString()}));
}

} // namespace
} // namespace corvella::platform::posix

namespace corvella::platform::posix {
namespace {

// The updater lives in the run folder, and a Linux folder name may hold double quotes: the
// program and its arguments reach it as they stand, and a program that cannot start says so.
TEST(PosixLauncher, StartsAProgramWhosePathHoldsQuotesWithItsArgumentsAsTheyStand)
{
    namespace fs = std::filesystem;
    const corvella::testing::TempFolder folder;
    const fs::path runFolder = folder.path() / "my \"run\" folder";
    fs::create_directories(runFolder);
    const fs::path program = runFolder / "update";
    // The script writes its own path and each argument, each followed by '|', into a file beside
    // itself, so the arguments it received can be read back.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > \"$0.args\"\n";
    fs::permissions(program, fs::perms::owner_all);
    PosixLauncher launcher;

    ASSERT_TRUE(launcher.startProgram(program.string(), {"在线升级器", "lumiv2009106"}));
    const std::string written = program.string() + ".args";
    // The program runs apart from the test, so this waits up to 10 seconds (200 × 50 ms) for its
    // file to appear.
    for (int look = 0; look < 200 && corvella::testing::readFile(written).empty(); ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(corvella::testing::readFile(written), program.string() + "|在线升级器|lumiv2009106|");

    EXPECT_FALSE(launcher.startProgram((runFolder / "missing").string(), {}));
    // Without execute permission the program exists but cannot start, and startProgram must report
    // that with false.
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(launcher.startProgram(program.string(), {}));
}

} // namespace
} // namespace corvella::platform::posix
