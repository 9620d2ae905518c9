/*
 * Decides which way a run folder goes after an installation was cut short. A rollback journal wins
 * over the journal. When neither is present, the folder is only cleaned up. A damaged journal
 * sends only the backup folders back. A sound journal is rolled forward and finished, or rolled
 * back when a step fails or when a rollback journal exists. The at-start wrapper runs all this
 * under the folder lock and, once the installation is finished, hands the process to the new
 * program.
 */
#include "updatecheck/interrupted_update.h"

#include "common/file_paths.h"
#include "common/run_location.h"
#include "platform/folder_lock.h"
#include "platform/system.h"

#include <fstream>
#include <sstream>

namespace corvella::updatecheck {

namespace {

namespace fs = std::filesystem;
using Result = RecoveryOutcome::Result;

// A larger file is taken as damaged without being read.
constexpr std::uintmax_t largestJournal = 64 * 1024 * 1024;

// present without a journal means a file is there but unsound, which leads to the damaged path
// rather than to the clean one.
struct JournalFile {
    bool present = false;
    std::optional<InstallJournal> journal;
};

JournalFile readJournalFile(const fs::path& file)
{
    std::error_code error;
    // Taken without following links: a link at the journal's name is present but not a regular
    // file, so it counts as damaged.
    const auto status = fs::symlink_status(file, error);
    if (!fs::exists(status))
        return {};
    const auto size = fs::is_regular_file(status) ? fs::file_size(file, error) : 0;
    if (!fs::is_regular_file(status) || error || size > largestJournal)
        return {true, std::nullopt};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return {in.good() || in.eof(), readJournal(text.str())};
}

RecoveryOutcome undone(bool allBack, const fs::path& runDirectory, const std::string& backup)
{
    if (allBack)
        return {Result::Undone, {}};
    return {Result::OldFilesKept, runDirectory / common::pathFromUtf8(backup)};
}

} // namespace

RecoveryOutcome finishInterruptedUpdate(const fs::path& runDirectory, const JournalHooks& hooks)
{
    const JournalFile rollBackJournal = readJournalFile(runDirectory / rollBackJournalFileName);
    const JournalFile journal = readJournalFile(runDirectory / journalFileName);
    // A given-up installation is only ever undone; it wins over the journal it was made from.
    const JournalFile& found = rollBackJournal.present ? rollBackJournal : journal;
    if (!found.present) {
        removeInstallationFiles(runDirectory, hooks);
        return {Result::NothingFound, {}};
    }
    // Every numbered backup folder is emptied back into place, yet the folder reported is the
    // plain stem one.
    if (!found.journal) {
        const bool allBack = restoreBackupFolders(runDirectory, hooks);
        removeInstallationFiles(runDirectory, hooks);
        return undone(allBack, runDirectory, backupFolderStem);
    }
    const InstallJournal& steps = *found.journal;
    // rollForward gives nothing only when every step is made. Steps made in an earlier run pass
    // again unchanged.
    if (!rollBackJournal.present && !rollForward(runDirectory, steps, hooks)) {
        finishForward(runDirectory, steps, hooks);
        return {Result::Finished, {}};
    }
    return undone(rollBack(runDirectory, steps, hooks), runDirectory, steps.backupFolder);
}

std::string finishInterruptedUpdateAtStart(const common::RunLocation& location)
{
    auto lock = platform::tryLockFolder(location.directory);
    if (!lock)
        return {};
    const auto outcome = finishInterruptedUpdate(common::pathFromUtf8(location.directory));
    if (outcome.result == Result::Finished) {
        // The lock is released before the process is replaced, so the program taking over does not
        // find the folder held.
        lock.reset();
        // This process still runs the old program; the new one takes over from the start.
        platform::replaceProcess(location.file(location.executableName));
    }
    return recoveryMessage(outcome);
}

std::string recoveryMessage(const RecoveryOutcome& outcome)
{
    if (outcome.result != Result::OldFilesKept)
        return {};
    return "上次升级未能完成，已尽量恢复原有文件；未能恢复的原有文件保存在文件夹“" +
           common::utf8OfPath(outcome.keptIn) + "”中。";
}

} // namespace corvella::updatecheck
