#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::updatecheck {

// The installation's record of what it is about to change in the run folder, written to the
// disk before the first change, so that a start after a crash can finish or undo it.
inline constexpr const char* journalFileName = ".update-journal";
// The same record once the installation has been given up: from then on it is only undone.
inline constexpr const char* rollBackJournalFileName = ".update-rollback";
inline constexpr const char* backupFolderStem = ".update-backup";
// Old files of a finished installation that could not be deleted yet (Windows keeps a running
// program's files, the updater's own libraries among them); every later start clears it.
inline constexpr const char* leftoversFolderName = ".update-leftovers";
inline constexpr const char* packageFileName = "temp.zip";
inline constexpr const char* packageFolderName = "temp";

// One change to the run folder, in the order the installation makes them. Paths are relative:
// targets to the run folder, sources to the package folder.
struct InstallStep {
    enum class Kind { Folder, File };
    Kind kind = Kind::File;
    std::string target;
    // File: the unpacked file that takes the target's place; empty when the target only goes.
    std::string source;
    // The target was there before: a folder is then left, a file is moved aside first.
    bool existed = false;

    bool operator==(const InstallStep&) const = default;
};

struct InstallJournal {
    std::string backupFolder; // a name directly in the run folder, see isBackupFolderName
    std::vector<InstallStep> steps;
    std::string program; // the main program's target, given its run bits; may be empty

    bool operator==(const InstallJournal&) const = default;
};

std::string journalText(const InstallJournal& journal);
// Nothing for a text that is cut short, altered or not a journal at all, and for one that
// names a path able to leave its folder (absolute, "..", "." or empty parts) or a backup folder
// not of the installation's own naming.
std::optional<InstallJournal> readJournal(std::string_view text);

// ".update-backup", or the same followed by "-" and a number.
bool isBackupFolderName(std::string_view name);

} // namespace corvella::updatecheck
