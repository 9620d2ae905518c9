#pragma once

#include "updatecheck/journal_steps.h"

#include <filesystem>
#include <string>

namespace corvella::common {
struct RunLocation;
}

namespace corvella::updatecheck {

struct RecoveryOutcome {
    enum class Result {
        NothingFound, // no installation was under way; leftovers of a download are gone
        Finished,     // the installation was completed: the new version is in place
        Undone,       // the old version is in place again
        OldFilesKept, // undone as far as possible; `keptIn` holds the rest
    };
    Result result = Result::NothingFound;
    std::filesystem::path keptIn; // with OldFilesKept: the folder of the old files not put back
};

// What the user is told of a recovery: only OldFilesKept has words, in Chinese.
std::string recoveryMessage(const RecoveryOutcome& outcome);

// Brings a run folder left by an installation that was cut short (a crash, a kill, a power cut)
// to the old version or the new one, whole, and removes what the installation kept while it
// worked. A sound journal is finished when every step can be made, else undone; a damaged one
// is never followed: only the files the backup folders hold go back. The caller holds the
// folder's lock.
RecoveryOutcome finishInterruptedUpdate(const std::filesystem::path& runDirectory,
                                        const JournalHooks& hooks = {});

// The same at the launcher's start, before it does anything else. When the installation is
// finished, the new program is started in this process's place. Nothing is done while an
// updater holds the folder. Returns the message for the user, if any.
std::string finishInterruptedUpdateAtStart(const common::RunLocation& location);

} // namespace corvella::updatecheck
