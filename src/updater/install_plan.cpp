/*
 * Works out the install journal without changing anything on disk, only reading statuses and
 * listings. One Walk is threaded through the recursion in addFolder and addFile, gathering a step
 * for every folder and file the package would place in the run directory, each marked with whether
 * something already stands at its destination. The first conflict stops the walk and is returned
 * instead of a journal. For a renamed main program, planInstallation leaves it out of the walk and
 * appends its steps at the end.
 */
#include "updater/install_plan.h"

#include "common/file_paths.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace corvella::updater {

namespace {

namespace fs = std::filesystem;
using updatecheck::InstallJournal;
using updatecheck::InstallStep;

// Where the run directory and the unpacked package lie, and the journal whose steps grow in walk
// order.
struct Walk {
    fs::path runDirectory;
    fs::path packageFolder;
    InstallJournal journal;
};

// symlink_status is used, so a link counts as present even when its target is missing, and it is
// never followed.
bool present(const fs::path& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// relative is where the file lies in the package and target where it goes in the run folder; they
// differ only for the renamed main program. A link to a folder at the destination is not a
// directory here, so it is not a conflict.
std::optional<PlanConflict> addFile(Walk& walk, const fs::path& relative, const fs::path& target)
{
    std::error_code ignored;
    const fs::path destination = walk.runDirectory / target;
    if (fs::is_directory(fs::symlink_status(destination, ignored)))
        return PlanConflict{destination, std::make_error_code(std::errc::is_a_directory)};
    walk.journal.steps.push_back({InstallStep::Kind::File, common::utf8OfPath(target),
                                  common::utf8OfPath(relative), present(destination)});
    return std::nullopt;
}

std::optional<PlanConflict> addFolder(Walk& walk, const fs::path& relative,
                                      const std::set<std::string>& keepAsIs)
{
    // The empty path is the package folder's top, which maps onto the run directory itself and
    // needs no step.
    if (!relative.empty()) {
        const fs::path destination = walk.runDirectory / relative;
        std::error_code ignored;
        const bool isFolder = fs::is_directory(destination, ignored); // a linked folder counts
        // Anything else at the destination, even a dangling link, is a conflict.
        if (!isFolder && present(destination))
            return PlanConflict{destination, std::make_error_code(std::errc::not_a_directory)};
        walk.journal.steps.push_back(
            {InstallStep::Kind::Folder, common::utf8OfPath(relative), {}, isFolder});
    }
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    std::error_code error;
    const fs::path source = walk.packageFolder / relative;
    // Only real folders are descended into; a link in the package is listed as a file.
    for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        const fs::path name = it->path().filename();
        const std::string utf8Name = common::utf8OfPath(name);
        if (utf8Name.starts_with('.') || keepAsIs.contains(utf8Name))
            continue;
        std::error_code ignoredKind;
        const bool folder = it->is_directory(ignoredKind) && !it->is_symlink(ignoredKind);
        (folder ? folders : files).push_back(relative / name);
    }
    // A listing that breaks partway gives a conflict at the package folder rather than a plan that
    // lacks files.
    if (error)
        return PlanConflict{source, error};
    // In name order, so that every installation of a package makes its changes alike.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& file : files)
        if (auto conflict = addFile(walk, file, file))
            return conflict;
    // Subfolders get an empty set, so keepAsIs applies only to top-level names.
    for (const fs::path& folder : folders)
        if (auto conflict = addFolder(walk, folder, {}))
            return conflict;
    return std::nullopt;
}

std::string freshBackupFolder(const fs::path& runDirectory)
{
    // A backup folder left by an installation that could not put everything back holds the
    // only copies of those files, so a fresh name is taken.
    std::string name = updatecheck::backupFolderStem;
    // Tries the stem, then stem-2, stem-3 and so on; with the stem and stem-2 both taken, stem-3
    // is used.
    for (int number = 2; present(runDirectory / name); ++number)
        name = std::string(updatecheck::backupFolderStem) + "-" + std::to_string(number);
    return name;
}

} // namespace

// Refuses an empty name, "." and "..", and any name with a slash of either kind: "app.exe" passes,
// "bin/app" does not.
bool isBareFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

std::variant<InstallJournal, PlanConflict> planInstallation(const fs::path& runDirectory,
                                                            const std::set<std::string>& keepAsIs,
                                                            const std::string& recordedProgramName,
                                                            const std::string& packagedProgramName)
{
    Walk walk{runDirectory, runDirectory / updatecheck::packageFolderName, {}};
    walk.journal.backupFolder = freshBackupFolder(runDirectory);
    // A bare recorded name means the packaged main program gets that name, so the walk passes it
    // by and it is added last.
    const bool renamed = isBareFileName(recordedProgramName);
    auto passedBy = keepAsIs;
    if (renamed)
        passedBy.insert(packagedProgramName);
    if (auto conflict = addFolder(walk, {}, passedBy))
        return *conflict;
    if (!renamed)
        return walk.journal;

    // The main program last: once it is new, the whole installation is.
    const fs::path packaged = common::pathFromUtf8(packagedProgramName);
    // When the package lacks the main program no step is added, yet the journal still records the
    // program name.
    if (present(walk.packageFolder / packaged)) {
        // With differing names, the file already at the packaged name gets a sourceless step
        // marked present, ahead of the program's own step.
        if (recordedProgramName != packagedProgramName && present(runDirectory / packaged))
            walk.journal.steps.push_back({InstallStep::Kind::File, packagedProgramName, {}, true});
        if (auto conflict = addFile(walk, packaged, common::pathFromUtf8(recordedProgramName)))
            return *conflict;
    }
    // Set only on this path; on the early return the program name stays empty.
    walk.journal.program = recordedProgramName;
    return walk.journal;
}

} // namespace corvella::updater
