/*
 * Tests the signal-based process control against real forked children and a made-up /proc tree,
 * and tests the recording platform's control, which logs instead of signalling. Each child is a
 * sleeper, and each test reaps its children with waitpid so none stays a zombie and the signal
 * that ended it can be read. The first test hands the control a 200 ms grace period and expects
 * SIGTERM to end a plain sleeper and SIGKILL to end one that ignores SIGTERM.
 */
#include "common/settings.h"
#include "platform/desktop_windows.h"
#include "platform/platform_services.h"
#include "platform/posix/signal_process_control.h"
#include "platform/process_control.h"
#include "support/temp_folder.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace corvella::platform::posix {
namespace {

using namespace std::chrono_literals;

// A `sleep 30` of our own; with ignoreTerm it only ends by SIGKILL.
pid_t startSleeper(bool ignoreTerm)
{
    // In the child the SIGTERM disposition is set before exec, and an ignored signal stays ignored
    // across exec, so sleep inherits it. _exit(127) runs only when exec fails, and it skips the
    // parent's atexit handlers and buffered output.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (ignoreTerm)
            ::signal(SIGTERM, SIG_IGN);
        ::execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The parent gets the child's pid, or -1 when fork failed, which the tests catch by asserting
    // a positive value.
    return pid;
}

// Blocks until pid ends and returns the signal that killed it. It returns 0 when waitpid fails or
// the process exited normally, for example when sleep outlasts its 30 seconds.
int signalThatEnded(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFSIGNALED(status))
        return 0;
    return WTERMSIG(status);
}

TEST(SignalProcessControl, EndsAProcessPolitelyAndOneThatIgnoresTheRequestByForce)
{
    SignalProcessControl control("/proc", 200ms);
    const pid_t polite = startSleeper(false);
    const pid_t stubborn = startSleeper(true);
    ASSERT_GT(polite, 0);
    ASSERT_GT(stubborn, 0);
    // The child ignores SIGTERM from before its exec on; wait for the exec.
    const auto executable = "/proc/" + std::to_string(stubborn) + "/exe";
    std::error_code error;
    // On failure read_symlink reports through error and yields an empty path, whose filename never
    // equals sleep, so the loop keeps polling until the exec has happened.
    while (std::filesystem::read_symlink(executable, error).filename() != "sleep")
        std::this_thread::sleep_for(10ms);

    control.terminate(polite);
    control.terminate(stubborn);

    // Reaps each child in turn: the plain sleeper dies of SIGTERM, while the one ignoring it
    // outlives the grace period and dies of SIGKILL.
    EXPECT_EQ(signalThatEnded(polite), SIGTERM);
    EXPECT_EQ(signalThatEnded(stubborn), SIGKILL);
}

TEST(SignalProcessControl, NeverSignalsItsOwnProcess)
{
    SignalProcessControl control("/proc", 0ms);
    control.terminate(::getpid()); // a SIGTERM would end this test run here
    SUCCEED();
}

TEST(SignalProcessControl, FindsTheLowestLivePidWhoseExecutableMatchesIgnoringCase)
{
    corvella::testing::TempFolder proc;
    std::filesystem::create_directories(proc.path() / "30");
    std::filesystem::create_symlink("/opt/Mozilla/FireFox", proc.path() / "30" / "exe");
    proc.write("12/comm", "firefox\n");
    proc.write("12/stat", "12 (firefox) Z 1 12 12 0 -1\n");
    proc.write("40/comm", "FIREFOX\n");
    proc.write("5/comm", "firefox-bin\n");
    SignalProcessControl control(proc.path().string());

    // Pid 30 wins for the name in any case through its exe link. Pid 12 matches by comm, but state
    // Z in its stat marks a zombie. Pid 40 matches too but is higher than 30. Pid 5 matches only
    // the longer name ending in -bin. A prefix or an empty name finds nothing.
    const struct {
        const char* name;
        std::optional<int> pid;
    } cases[] = {{"firefox", 30},
                 {"FIREFOX", 30},
                 {"Firefox-Bin", 5},
                 {"fire", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(control.pidOfExecutable(c.name), c.pid) << c.name;
}

// Only what the real control would carry out is recorded: never this process, the system's
// first one, or one that has ended. Close requests for windows are recorded, not sent.
TEST(RecordingPlatform, RecordsTerminationsWithoutSignallingAndStillFindsProcesses)
{
    corvella::testing::TempFolder folder;
    common::Settings settings;
    settings.platform = "recording";
    settings.recordFile = folder.file("record.txt");
    PlatformServices platform(settings);
    auto& control = *platform.services().processControl;
    const pid_t child = startSleeper(false);
    ASSERT_GT(child, 0);
    const pid_t ended = startSleeper(false);
    ::kill(ended, SIGKILL);
    ::waitpid(ended, nullptr, 0);

    // Each of these is refused and never recorded: this process, pid 1, a child already reaped,
    // and 0 and -1, which kill would take as whole process groups.
    for (const int pid : {::getpid(), 1, ended, 0, -1})
        control.terminate(pid);
    control.terminate(child);
    // 0x1400007 is 20971527 in decimal, the form the record line holds.
    platform.services().windows->askToClose(0x1400007);
    // Lookup still reads the real process table; the upper-case name shows it matches the test
    // binary's name ignoring case.
    EXPECT_TRUE(control.pidOfExecutable("PLATFORM_TESTS").has_value());

    EXPECT_EQ(corvella::testing::readFile(settings.recordFile),
              "terminate\t" + std::to_string(child) + "\nclose\t20971527\n");
    // WNOHANG returns 0 while the child still runs, proving that the recorded terminate sent no
    // signal.
    EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "the child was signalled";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_NE(platform.services().windows, nullptr);
}

} // namespace
} // namespace corvella::platform::posix
