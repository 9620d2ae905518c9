/*
 * Carries out and undoes the steps of an installation journal in the run folder. writeJournal
 * stores the journal durably before any change. rollForward then makes the steps in order; each
 * step checks what is already on disk, so a run repeated after a crash picks up where the last one
 * stopped. finishForward syncs the touched folders, marks the program runnable and clears the
 * backup and the package. rollBack first renames the journal to the rollback journal, then undoes
 * the steps in reverse. restoreBackupFolders serves when no journal can be followed. The hooks can
 * replace durable writing and syncing, or veto a placement, and are told after each change on
 * disk.
 */
#include "updatecheck/journal_steps.h"

#include "common/file_paths.h"
#include "platform/file_sync.h"

#include <set>

namespace corvella::updatecheck {

namespace {

namespace fs = std::filesystem;

// Name of the copy moveEntry builds beside a target across file systems; removeParts clears any
// that a crash left behind.
constexpr const char* partSuffix = ".update-part";

void changed(const JournalHooks& hooks)
{
    if (hooks.afterChange)
        hooks.afterChange();
}

// Uses symlink_status, so a dangling link counts as present; an error reads as absent.
bool present(const fs::path& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

fs::path partOf(const fs::path& path)
{
    // Example: "bin/app" gives "bin/app.update-part".
    fs::path part = path;
    part += partSuffix;
    return part;
}

// Renames; across file systems (below a linked subfolder) the bytes are copied beside the
// target first and renamed into place, so the target is never half written, and only then is
// the source removed. Either way, a step cut short is made again whole.
std::error_code moveEntry(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    // Success, and every error other than a cross-device one, comes back as it is.
    if (error != std::errc::cross_device_link)
        return error;
    error.clear();
    const fs::path part = partOf(to);
    // A part left by an earlier move that was cut short is removed first; a missing one is no
    // error.
    fs::remove(part, error);
    // A link is copied as a link, not as what it points to.
    if (fs::is_symlink(fs::symlink_status(from, error))) {
        fs::copy_symlink(from, part, error);
    } else if (!error) {
        fs::copy_file(from, part, fs::copy_options::overwrite_existing, error);
        // The copy takes the source's modification time, as a rename would keep it.
        const auto modified = error ? fs::file_time_type() : fs::last_write_time(from, error);
        if (!error)
            fs::last_write_time(part, modified, error);
    }
    if (!error)
        fs::rename(part, to, error);
    // The source goes only after the target is whole. A crash between the two leaves both, and a
    // later run moves the source again.
    if (!error)
        fs::remove(from, error);
    std::error_code ignored;
    // Cleared in every case; after success it no longer exists.
    fs::remove(part, ignored);
    return error;
}

struct Paths {
    fs::path target;
    fs::path source; // empty for a file that only goes
    fs::path backup;
};

Paths pathsOf(const fs::path& root, const InstallJournal& journal, const InstallStep& step)
{
    const fs::path target = common::pathFromUtf8(step.target);
    // Example: target "lib/a.so", source "lib/a.so" and backup ".update-backup" give
    // root/lib/a.so, root/temp/lib/a.so and root/.update-backup/lib/a.so.
    return {root / target,
            step.source.empty() ? fs::path()
                                : root / packageFolderName / common::pathFromUtf8(step.source),
            root / common::pathFromUtf8(journal.backupFolder) / target};
}

std::error_code moveAside(const Paths& paths)
{
    std::error_code error;
    const auto status = fs::symlink_status(paths.target, error);
    // With no target there is nothing to move aside; a folder in the target's place is refused
    // with is_a_directory.
    if (!fs::exists(status))
        return {};
    if (fs::is_directory(status))
        return std::make_error_code(std::errc::is_a_directory);
    // The backup keeps the target's relative path, so its parent folders are made first.
    fs::create_directories(paths.backup.parent_path(), error);
    return error ? error : moveEntry(paths.target, paths.backup);
}

std::optional<StepFailure> makeFolder(const fs::path& folder, const JournalHooks& hooks)
{
    std::error_code error;
    // A folder already there is no failure, as when a run is repeated; is_directory follows links
    // here.
    if (fs::is_directory(folder, error))
        return std::nullopt;
    if (present(folder))
        return StepFailure{folder, std::make_error_code(std::errc::not_a_directory)};
    fs::create_directory(folder, error);
    if (error)
        return StepFailure{folder, error};
    changed(hooks);
    return std::nullopt;
}

std::optional<StepFailure> placeFile(const Paths& paths, const InstallStep& step,
                                     const JournalHooks& hooks)
{
    const bool toPlace = !paths.source.empty();
    // A source already gone was placed by an earlier run, so the step is done.
    if (toPlace && !present(paths.source))
        return std::nullopt;
    // The backup is made whole before the target goes, so a backup present is the old file.
    if (step.existed && !present(paths.backup) && present(paths.target)) {
        if (auto error = moveAside(paths))
            return StepFailure{paths.target, error};
        changed(hooks);
    }
    if (!toPlace)
        return std::nullopt;
    // beforePlacing may stop the step with an error, after the old file has already been moved
    // aside.
    if (hooks.beforePlacing)
        if (auto error = hooks.beforePlacing(paths.target))
            return StepFailure{paths.target, error};
    if (fs::is_directory(fs::symlink_status(paths.target)))
        return StepFailure{paths.target, std::make_error_code(std::errc::is_a_directory)};
    if (auto error = moveEntry(paths.source, paths.target))
        return StepFailure{paths.target, error};
    changed(hooks);
    return std::nullopt;
}

// True when the step is undone, or was never made.
bool undoFile(const Paths& paths, const InstallStep& step, const JournalHooks& hooks)
{
    // A backup means the old file moved, so it goes back over whatever now stands at the target.
    if (present(paths.backup)) {
        if (moveEntry(paths.backup, paths.target))
            return false;
        changed(hooks);
        return true;
    }
    // A new file is simply removed, unless a folder stands in its place.
    if (!step.existed) {
        std::error_code error;
        if (present(paths.target) && !fs::is_directory(fs::symlink_status(paths.target))) {
            fs::remove(paths.target, error);
            changed(hooks);
        }
        return !error;
    }
    // Kept, and no backup: the old file never moved unless its replacement came in (the source
    // is gone) or it was to go; then the backup was lost, removed by hand say.
    const bool replaced = paths.source.empty() ? !present(paths.target) : !present(paths.source);
    return !replaced;
}

void removeTree(const fs::path& path, const JournalHooks& hooks)
{
    if (!present(path))
        return;
    std::error_code ignored;
    // Errors are ignored, and afterChange is still called.
    fs::remove_all(path, ignored);
    changed(hooks);
}

// A backup folder left behind says that old files are kept for the user, so the finished
// installation's one must go now. Windows refuses to delete a file that a running program has
// loaded, yet lets it be renamed: such files move to the leftovers folder, cleared later.
void discardBackup(const fs::path& root, const fs::path& backup, const JournalHooks& hooks)
{
    if (!present(backup))
        return;
    std::error_code error;
    fs::remove_all(backup, error);
    if (!error) {
        changed(hooks);
        return;
    }
    std::vector<fs::path> held;
    // Files and links are collected, not folders, since those are what a running program may hold.
    for (fs::recursive_directory_iterator it(backup, error), end; !error && it != end;
         it.increment(error))
        if (!it->is_directory(error) || it->is_symlink(error))
            held.push_back(it->path());
    const fs::path leftovers = root / leftoversFolderName;
    fs::create_directory(leftovers, error);
    int number = 0;
    for (const fs::path& file : held) {
        std::error_code ignored;
        if (fs::remove(file, ignored))
            continue;
        fs::path aside;
        // The number counts across all files, for example "1-app.dll" and then "2-app.dll", so the
        // same name from different folders does not clash.
        do
            aside = leftovers / common::pathFromUtf8(std::to_string(++number) + "-" +
                                                     common::utf8OfPath(file.filename()));
        while (present(aside));
        fs::rename(file, aside, ignored);
    }
    // Files that could be neither removed nor moved stay, and remove_all clears what it can.
    removeTree(backup, hooks);
}

void removeParts(const fs::path& root, const InstallJournal& journal)
{
    for (const InstallStep& step : journal.steps) {
        if (step.kind != InstallStep::Kind::File)
            continue;
        const Paths paths = pathsOf(root, journal, step);
        std::error_code ignored;
        fs::remove(partOf(paths.target), ignored);
        // Both the target's place and the backup's place may hold a part, since moveEntry runs
        // towards either.
        fs::remove(partOf(paths.backup), ignored);
    }
}

void giveRunBits(const fs::path& program)
{
    std::error_code ignored;
    const auto present = fs::status(program, ignored).permissions();
    auto added = fs::perms::none;
    const auto has = [&](fs::perms bit) { return (present & bit) != fs::perms::none; };
    // Each class that may read also gets to run: 0644 becomes 0755 and 0600 becomes 0700. Bits are
    // only ever added.
    if (has(fs::perms::owner_read))
        added |= fs::perms::owner_exec;
    if (has(fs::perms::group_read))
        added |= fs::perms::group_exec;
    if (has(fs::perms::others_read))
        added |= fs::perms::others_exec;
    fs::permissions(program, added, fs::perm_options::add, ignored);
}

} // namespace

void syncFolders(const std::vector<fs::path>& folders, const JournalHooks& hooks)
{
    // A sync hook replaces the platform call entirely.
    if (hooks.sync) {
        hooks.sync(folders);
        return;
    }
    std::vector<std::string> paths;
    paths.reserve(folders.size());
    for (const fs::path& folder : folders)
        paths.push_back(common::utf8OfPath(folder));
    platform::syncFileSystems(paths);
}

bool writeJournal(const fs::path& root, const InstallJournal& journal, const JournalHooks& hooks)
{
    const fs::path file = root / journalFileName;
    const std::string text = journalText(journal);
    const bool written = hooks.writeDurably
                             ? hooks.writeDurably(file, text)
                             : platform::writeFileDurably(common::utf8OfPath(file), text);
    // afterChange is called only for a journal actually written.
    if (written)
        changed(hooks);
    return written;
}

std::optional<StepFailure> rollForward(const fs::path& root, const InstallJournal& journal,
                                       const JournalHooks& hooks)
{
    // Stops at the first failing step and names its path and error; the steps already made stay
    // for rollBack to undo.
    for (const InstallStep& step : journal.steps) {
        const Paths paths = pathsOf(root, journal, step);
        auto failure = step.kind == InstallStep::Kind::Folder ? makeFolder(paths.target, hooks)
                                                              : placeFile(paths, step, hooks);
        if (failure)
            return failure;
    }
    return std::nullopt;
}

void finishForward(const fs::path& root, const InstallJournal& journal, const JournalHooks& hooks)
{
    // The run folder and every target's parent are synced before the backup goes, so the new files
    // are on disk before the only copies of the old ones are removed.
    std::set<fs::path> folders{root};
    for (const InstallStep& step : journal.steps)
        folders.insert(pathsOf(root, journal, step).target.parent_path());
    syncFolders({folders.begin(), folders.end()}, hooks);
    if (!journal.program.empty())
        giveRunBits(root / common::pathFromUtf8(journal.program));
    discardBackup(root, root / common::pathFromUtf8(journal.backupFolder), hooks);
    removeInstallationFiles(root, hooks);
}

bool rollBack(const fs::path& root, const InstallJournal& journal, const JournalHooks& hooks)
{
    // From here on a crash must never lead to a roll forward over files already put back. A
    // rename needs no room on the disk, which may be what made the installation fail.
    std::error_code ignored;
    if (!present(root / rollBackJournalFileName)) {
        fs::rename(root / journalFileName, root / rollBackJournalFileName, ignored);
        platform::syncFolder(common::utf8OfPath(root));
        changed(hooks);
    }

    bool allBack = true;
    // Reverse order, so a folder is undone only after the files made in it.
    for (auto step = journal.steps.rbegin(); step != journal.steps.rend(); ++step) {
        const Paths paths = pathsOf(root, journal, *step);
        if (step->kind == InstallStep::Kind::File) {
            // undoFile is called first so that every step is undone, even after one has failed.
            allBack = undoFile(paths, *step, hooks) && allBack;
        } else if (!step->existed && fs::is_directory(fs::symlink_status(paths.target, ignored))) {
            if (fs::remove(paths.target, ignored)) // only when empty: nothing of the user's goes
                changed(hooks);
        }
    }
    // When any file could not be put back, the backup folder stays and holds it.
    if (allBack)
        removeTree(root / common::pathFromUtf8(journal.backupFolder), hooks);
    removeParts(root, journal);
    removeInstallationFiles(root, hooks);
    return allBack;
}

bool restoreBackupFolders(const fs::path& root, const JournalHooks& hooks)
{
    std::error_code error;
    std::vector<fs::path> backups;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        if (isBackupFolderName(common::utf8OfPath(it->path().filename())) &&
            fs::is_directory(it->symlink_status()))
            backups.push_back(it->path());
    bool allBack = !error;
    for (const fs::path& backup : backups) {
        bool folderBack = true;
        std::vector<fs::path> files;
        for (fs::recursive_directory_iterator it(backup, error), end; !error && it != end;
             it.increment(error))
            if (!it->is_directory(error) || it->is_symlink(error))
                files.push_back(it->path());
        folderBack = !error;
        for (const fs::path& file : files) {
            // Example: root/.update-backup-2/lib/a.so goes back to root/lib/a.so.
            const fs::path target = root / file.lexically_relative(backup);
            std::error_code made;
            fs::create_directories(target.parent_path(), made);
            if (made || moveEntry(file, target))
                folderBack = false;
            else
                changed(hooks);
        }
        // A backup folder is removed only when all its files went back.
        if (folderBack)
            removeTree(backup, hooks);
        allBack = allBack && folderBack;
    }
    return allBack;
}

void removeInstallationFiles(const fs::path& root, const JournalHooks& hooks)
{
    removeTree(root / packageFolderName, hooks);
    removeTree(root / packageFileName, hooks);
    removeTree(root / leftoversFolderName, hooks);
    // The journals go last, so a crash midway leaves one behind and the next start goes through
    // the same ending again.
    for (const char* journal : {rollBackJournalFileName, journalFileName}) {
        removeTree(root / (std::string(journal) + ".new"), hooks);
        removeTree(root / journal, hooks);
    }
}

} // namespace corvella::updatecheck
