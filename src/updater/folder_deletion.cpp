/*
 * Deletes a folder tree bottom-up: deleteFolder trims and vets the path, then deleteContents
 * descends into real subfolders before removing each entry, so fs::remove only meets folders
 * already emptied. A skipped dot entry keeps its parent non-empty, and that removal then fails
 * quietly.
 */
#include "updater/folder_deletion.h"

#include <filesystem>

namespace corvella::updater {

namespace {

namespace fs = std::filesystem;

void deleteContents(const fs::path& folder)
{
    std::error_code error;
    // The first error in opening or advancing ends this folder's listing, leaving the rest in
    // place.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path entry = it->path();
        if (entry.filename().string().starts_with('.'))
            continue;
        std::error_code ignored;
        // A link to a folder is removed as a link, never descended into.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            deleteContents(entry);
        fs::remove(entry, ignored);
    }
}

} // namespace

bool deleteFolder(const std::string& path)
{
    const auto start = path.find_first_not_of(" \t");
    if (start == std::string::npos)
        return false;
    const fs::path folder = path.substr(start);
    if (const auto normal = folder.lexically_normal();
        normal.has_root_path() && normal.relative_path().empty())
        return false;
    std::error_code ignored;
    if (fs::is_directory(fs::symlink_status(folder, ignored)))
        deleteContents(folder);
    fs::remove(folder, ignored);
    return true;
}

} // namespace corvella::updater
