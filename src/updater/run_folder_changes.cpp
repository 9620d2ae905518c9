#include "updater/run_folder_changes.h"

#include <set>
#include <string>

namespace corvella::updater {

namespace fs = std::filesystem;

namespace {

// A backup folder of an earlier, interrupted installation may hold the only copies of the files
// it replaced, so a fresh name is taken rather than reusing it.
fs::path freshBackupFolder(const fs::path& root)
{
    fs::path candidate = root / ".update-backup";
    for (int number = 2; fs::exists(fs::symlink_status(candidate)); ++number)
        candidate = root / (".update-backup-" + std::to_string(number));
    return candidate;
}

// Renames; where the two paths lie on different file systems, copies (times and permission bits
// too) and then removes the original. Either the file has moved or it is where it was.
std::error_code moveFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error != std::errc::cross_device_link)
        return error;
    error.clear();
    const auto status = fs::symlink_status(from, error);
    if (error)
        return error;
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, to, error);
    } else {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
        const auto modified = error ? fs::file_time_type() : fs::last_write_time(from, error);
        if (!error)
            fs::last_write_time(to, modified, error);
    }
    if (!error)
        fs::remove(from, error);
    // Whatever the copy left is no one's; a folder in the way was never written to.
    std::error_code ignored;
    if (error && !fs::is_directory(fs::symlink_status(to, ignored)))
        fs::remove(to, ignored);
    return error;
}

} // namespace

RunFolderChanges::RunFolderChanges(fs::path root, FaultCheck beforePlacing)
    : root_(std::move(root)), beforePlacing_(std::move(beforePlacing))
{
}

RunFolderChanges::~RunFolderChanges()
{
    if (!settled_)
        takeBack();
}

std::error_code RunFolderChanges::makeFolder(const fs::path& folder)
{
    std::error_code error;
    if (fs::is_directory(folder, error))
        return {};
    if (fs::exists(fs::symlink_status(folder, error)))
        return std::make_error_code(std::errc::not_a_directory);
    changes_.push_back({Change::Kind::AddedFolder, folder, {}});
    fs::create_directory(folder, error);
    return error;
}

std::error_code RunFolderChanges::placeFile(const fs::path& source, const fs::path& target)
{
    if (beforePlacing_)
        if (auto error = beforePlacing_(target))
            return error;
    if (auto error = moveAside(target))
        return error;
    changes_.push_back({Change::Kind::AddedFile, target, {}});
    std::error_code error;
    fs::rename(source, target, error);
    if (error) {
        error.clear();
        fs::copy_file(source, target, error);
    }
    return error;
}

std::error_code RunFolderChanges::moveAside(const fs::path& target)
{
    std::error_code error;
    const auto status = fs::symlink_status(target, error);
    if (!fs::exists(status))
        return {};
    if (fs::is_directory(status))
        return std::make_error_code(std::errc::is_a_directory);
    if (backupFolder_.empty())
        backupFolder_ = freshBackupFolder(root_);
    auto relative = target.lexically_relative(root_);
    if (relative.empty() || *relative.begin() == "..")
        relative = target.filename();
    const fs::path backup = backupFolder_ / relative;
    fs::create_directories(backup.parent_path(), error);
    if (error)
        return error;
    error = moveFile(target, backup);
    if (!error)
        changes_.push_back({Change::Kind::MovedAside, target, backup});
    return error;
}

RunFolderChanges::Placed RunFolderChanges::placed() const
{
    Placed placed;
    std::set<fs::path> folders;
    for (const Change& change : changes_) {
        std::error_code error;
        // A file put in may have been moved on since, as the new program to its recorded name.
        if (change.kind == Change::Kind::AddedFile &&
            fs::exists(fs::symlink_status(change.path, error)))
            placed.files.push_back(change.path);
        if (change.kind == Change::Kind::AddedFolder)
            folders.insert(change.path);
        if (change.kind != Change::Kind::MovedAside)
            folders.insert(change.path.parent_path());
    }
    placed.folders.assign(folders.begin(), folders.end());
    return placed;
}

void RunFolderChanges::keep()
{
    settled_ = true;
    changes_.clear();
    std::error_code ignored;
    if (!backupFolder_.empty())
        fs::remove_all(backupFolder_, ignored);
}

bool RunFolderChanges::takeBack()
{
    settled_ = true;
    bool allRestored = true;
    bool allRemoved = true;
    for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
        std::error_code error;
        switch (change->kind) {
        case Change::Kind::AddedFile:
        case Change::Kind::AddedFolder:
            fs::remove(change->path, error);
            allRemoved = allRemoved && !error;
            break;
        case Change::Kind::MovedAside:
            error = moveFile(change->backup, change->path);
            allRestored = allRestored && !error;
            break;
        }
    }
    changes_.clear();
    if (allRestored && !backupFolder_.empty()) {
        std::error_code ignored;
        fs::remove_all(backupFolder_, ignored);
        backupFolder_.clear();
    }
    return allRestored && allRemoved;
}

} // namespace corvella::updater
