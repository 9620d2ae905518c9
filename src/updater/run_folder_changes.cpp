#include "updater/run_folder_changes.h"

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
    fs::rename(target, backup, error);
    if (!error)
        changes_.push_back({Change::Kind::MovedAside, target, backup});
    return error;
}

void RunFolderChanges::keep()
{
    settled_ = true;
    changes_.clear();
    std::error_code ignored;
    if (!backupFolder_.empty())
        fs::remove_all(backupFolder_, ignored);
}

void RunFolderChanges::takeBack()
{
    settled_ = true;
    bool allRestored = true;
    for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
        std::error_code error;
        switch (change->kind) {
        case Change::Kind::AddedFile: fs::remove(change->path, error); break;
        case Change::Kind::AddedFolder: fs::remove(change->path, error); break;
        case Change::Kind::MovedAside:
            fs::rename(change->backup, change->path, error);
            allRestored = allRestored && !error;
            break;
        }
    }
    changes_.clear();
    std::error_code ignored;
    if (allRestored && !backupFolder_.empty())
        fs::remove_all(backupFolder_, ignored);
}

} // namespace corvella::updater
