#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace corvella::platform {
class Launcher;
class ProcessTable;
} // namespace corvella::platform

namespace corvella::updater {

// The name of the main program as the package carries it.
inline constexpr const char* packagedProgramName = "Corvella";
inline constexpr const char* packageFileName = "temp.zip";
inline constexpr const char* packageFolderName = "temp";

struct InstallRequest {
    std::string runDirectory;        // without trailing separator
    std::string updaterFileName;     // the running updater's own file, never replaced
    std::string recordedProgramName; // from update.ini; bare file name, may be empty
};

struct InstallOutcome {
    bool installed = false;
    std::string message; // for the user when not installed; empty otherwise
};

// How long to wait for the recorded program to end, and what tests replace: the pause between
// looks at the process table, a fault on putting a file into the run directory, and the
// writing through to the disk of what was put in.
struct InstallHooks {
    std::chrono::milliseconds programExitWait{5000};
    std::chrono::milliseconds lookInterval{100};
    std::function<void(std::chrono::milliseconds)> pause; // sleeps when empty
    // An error stands for a failed write (a full disk, say); nothing fails when empty.
    std::function<std::error_code(const std::filesystem::path& target)> beforePlacing;
    // Called once with every folder whose entries changed, before the old files go; the
    // platform's sync of the file systems holding them when empty.
    std::function<void(const std::vector<std::filesystem::path>& folders)> sync;
};

// Installs the verified package temp.zip of the run directory wholly or not at all: unpacks it
// into temp, waits (bounded) until no process runs the recorded program of the run directory
// (and installs nothing when one still does), copies the tree over the run directory with every
// replaced file moved aside first (restored if any step fails), writes the new files through to
// the disk before the old ones go, removes temp and temp.zip in every case, gives the new main
// program the recorded name and starts it.
InstallOutcome installPackage(const InstallRequest& request, platform::ProcessTable& processes,
                              platform::Launcher& launcher, const InstallHooks& hooks = {});

// After an update that installed nothing: the user left the program to update it, so the
// recorded program of the run directory is started again, unless it is missing or still runs.
void startProgramAgain(const InstallRequest& request, platform::ProcessTable& processes,
                       platform::Launcher& launcher);

} // namespace corvella::updater
