/*
 * Walks a source folder and hands each entry to a RunFolderChanges, so the whole copy can be taken
 * back. copyFolder first creates the destination folder, then lists the source with list(), places
 * its files, and then recurses into its subfolders. The keep-as-is names apply only at the top
 * level, because the recursion passes an empty set. Any failure returns at once, carrying the
 * destination path or the source folder that could not be listed.
 */
#include "updater/tree_copy.h"

#include "updater/run_folder_changes.h"

#include <vector>

namespace corvella::updater {

namespace {

namespace fs = std::filesystem;

// Entries of one folder, split into files to be placed and real subfolders to descend into.
struct Listing {
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
};

std::optional<CopyFailure> list(const fs::path& folder, const std::set<std::string>& keepAsIs,
                                Listing& listing)
{
    std::error_code error;
    // Listing stops at the first iteration error. The entries gathered before it stay in the
    // listing, but the function still reports the folder as a failure.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with('.') || keepAsIs.contains(name))
            continue;
        std::error_code ignored;
        // A link to a folder goes to the files list, so it is handed to placeFile rather than
        // descended into. An entry whose type cannot be read also counts as a file.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            listing.folders.push_back(it->path());
        else
            listing.files.push_back(it->path());
    }
    if (error)
        return CopyFailure{folder, error};
    return std::nullopt;
}

std::optional<CopyFailure> copyFolder(const fs::path& source, const fs::path& destination,
                                      RunFolderChanges& changes,
                                      const std::set<std::string>& keepAsIs)
{
    // The destination is made before the source is listed, so a source that cannot be listed still
    // leaves a created folder recorded in changes.
    if (auto error = changes.makeFolder(destination))
        return CopyFailure{destination, error};
    Listing listing;
    if (auto failure = list(source, keepAsIs, listing))
        return failure;
    for (const auto& file : listing.files) {
        const fs::path target = destination / file.filename();
        if (auto error = changes.placeFile(file, target))
            return CopyFailure{target, error};
    }
    // Subfolders get an empty keep set, so a name such as the updater's own file is skipped only
    // in the top folder.
    for (const auto& folder : listing.folders)
        if (auto failure = copyFolder(folder, destination / folder.filename(), changes, {}))
            return failure;
    return std::nullopt;
}

} // namespace

std::optional<CopyFailure> copyTree(const fs::path& source, const fs::path& destination,
                                    RunFolderChanges& changes,
                                    const std::set<std::string>& keepAsIs)
{
    return copyFolder(source, destination, changes, keepAsIs);
}

} // namespace corvella::updater
