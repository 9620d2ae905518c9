#pragma once

#include "updatecheck/install_journal.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvella::updatecheck {

// What an installation lets tests replace or watch.
struct JournalHooks {
    // Asked before each file is put in place; an error stands for a failed write (a full disk).
    std::function<std::error_code(const std::filesystem::path& target)> beforePlacing;
    // Told after every single change to the run folder, so a test can end the process there.
    std::function<void()> afterChange;
    // Writes the file systems of these folders through to the disk; the platform's when empty.
    std::function<void(const std::vector<std::filesystem::path>& folders)> sync;
    // Writes a journal so that it is whole or missing after a crash; the platform's when empty.
    std::function<bool(const std::filesystem::path& file, std::string_view text)> writeDurably;
};

// Writes the file systems of these folders through to the disk, by the hook when a test set one.
void syncFolders(const std::vector<std::filesystem::path>& folders, const JournalHooks& hooks);

struct StepFailure {
    std::filesystem::path file; // the path in the run folder that could not be changed
    std::error_code error;
};

// Writes the journal into the run folder so that it is whole or missing after a crash; true once
// it is on the disk. Nothing in the run folder may change before.
bool writeJournal(const std::filesystem::path& root, const InstallJournal& journal,
                  const JournalHooks& hooks);

// Makes the journal's changes in its order: a step found done already (its source gone) is passed
// over, so a start after a crash goes on where the crash stopped. Stops at the first failure.
std::optional<StepFailure> rollForward(const std::filesystem::path& root,
                                       const InstallJournal& journal, const JournalHooks& hooks);

// Once every step is made: writes the new files through to the disk, gives the main program its
// run bits, then removes the old files, the package, its folder and last the journal.
void finishForward(const std::filesystem::path& root, const InstallJournal& journal,
                   const JournalHooks& hooks);

// Records on the disk that the installation is given up, then undoes its steps newest first,
// whatever of them were made: moved-aside files go back, files and folders put in go. True
// when every old file is back and nothing is left over; false leaves the old files that could
// not go back in the backup folder.
bool rollBack(const std::filesystem::path& root, const InstallJournal& journal,
              const JournalHooks& hooks);

// Without a journal to follow: puts back every file found in the run folder's backup folders,
// which hold only files an installation moved aside from the same place. True when all went
// back.
bool restoreBackupFolders(const std::filesystem::path& root, const JournalHooks& hooks);

// Removes what an installation keeps while it works and nothing else needs: the package, its
// folder, the journals, the pieces of a copy cut short and the leftovers of an earlier one.
void removeInstallationFiles(const std::filesystem::path& root, const JournalHooks& hooks);

} // namespace corvella::updatecheck
