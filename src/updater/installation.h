#pragma once

#include "updatecheck/journal_steps.h"
#include "updater/package_unpack.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace corvella::platform {
class Launcher;
class ProcessTable;
} // namespace corvella::platform

namespace corvella::updater {

// The name of the main program as the package carries it.
std::string packagedProgramName();
using updatecheck::packageFileName;
using updatecheck::packageFolderName;

struct InstallRequest {
    std::string runDirectory;        // without trailing separator
    std::string updaterFileName;     // the running updater's own file, never replaced
    std::string recordedProgramName; // from update.ini; bare file name, may be empty
};

// Why an installation did not bring the new version; installFailureMessage gives the user's
// words. Every cause but NotAllRestored leaves the old version exactly as it was.
struct InstallFailure {
    enum class Cause {
        CannotMakeFolder, // the package's folder; `error` says why
        NotUnpacked,      // `unpacking` says why
        ProgramStillRuns, // `file` is the program's name
        CannotWrite,      // `file` (below the run folder) cannot be replaced; `error` says why
        CannotRecord,     // the journal could not be written
        RolledBack,       // writing `file` failed (`error`); the old files are back
        NotAllRestored,   // as RolledBack, but some old files wait in `backupFolder`
    };
    Cause cause;
    std::filesystem::path file;
    std::error_code error;
    std::optional<UnpackFailure> unpacking;
    std::filesystem::path backupFolder;
};

// How long to wait for the recorded program to end, and the pause between looks at the process
// table; the journal's hooks let tests fail a write, stop the process after any change, and
// stand in for the writing through to the disk.
struct InstallHooks : updatecheck::JournalHooks {
    std::chrono::milliseconds programExitWait{5000};
    std::chrono::milliseconds lookInterval{100};
    std::function<void(std::chrono::milliseconds)> pause; // sleeps when empty
};

// Installs the verified package temp.zip of the run directory wholly or not at all: unpacks it
// into temp and writes it through to the disk, waits (bounded) until no process runs the
// recorded program of the run directory (and installs nothing when one still does), works out
// every change and records them in a journal on the disk before the first one, then brings the
// tree over the run directory with every replaced file moved aside first and the main program
// last, under the recorded name. Any failure undoes the changes. The new files reach the disk
// before the old ones go; temp, temp.zip and the journal go in every case. A crash at any point
// is finished or undone by the next start (finishInterruptedUpdate). The caller holds the run
// folder's lock.
// Nothing when the new version is installed.
std::optional<InstallFailure> installPackage(const InstallRequest& request,
                                             platform::ProcessTable& processes,
                                             platform::Launcher& launcher,
                                             const InstallHooks& hooks = {});

// The failure in the user's words, in Chinese.
std::string installFailureMessage(const InstallFailure& failure);

// After an update that installed nothing: the user left the program to update it, so the
// recorded program of the run directory is started again, unless it is missing or still runs.
void startProgramAgain(const InstallRequest& request, platform::ProcessTable& processes,
                       platform::Launcher& launcher);

} // namespace corvella::updater
