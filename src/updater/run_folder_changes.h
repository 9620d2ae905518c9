#pragma once

#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

namespace corvella::updater {

// Puts files into a folder so that every change can be taken back. A file about to be replaced
// is first moved aside into a backup folder inside the root (its name begins with ".", so tree
// copies and folder deletions pass it by); every file and folder put in is recorded. A file on
// another file system than the root (below a linked subfolder) is copied aside and then removed.
// Unless the changes are kept, they are all taken back when this object goes.
class RunFolderChanges {
public:
    // Asked before each file is put in; an error stands for a failed write (a full disk, say).
    using FaultCheck = std::function<std::error_code(const std::filesystem::path& target)>;

    explicit RunFolderChanges(std::filesystem::path root, FaultCheck beforePlacing = {});
    ~RunFolderChanges();
    RunFolderChanges(const RunFolderChanges&) = delete;
    RunFolderChanges& operator=(const RunFolderChanges&) = delete;

    // Creates the folder when it is missing; an existing folder (or link to one) is fine, a file
    // of that name is not.
    std::error_code makeFolder(const std::filesystem::path& folder);
    // Moves the source file to the target, replacing a file there; a folder there is not
    // replaced. When the source cannot be moved (another file system), it is copied.
    std::error_code placeFile(const std::filesystem::path& source,
                              const std::filesystem::path& target);

    // What was put in: the files, and the folders whose entries changed (those created and
    // those that received a file), so that they can be written through to the disk.
    struct Placed {
        std::vector<std::filesystem::path> files;
        std::vector<std::filesystem::path> folders;
    };
    Placed placed() const;

    // The changes stay; the moved-aside files go.
    void keep();
    // Puts back every moved-aside file and removes every file and folder put in, newest first.
    // A file that cannot be put back stays in the backup folder rather than being lost. True
    // when the folder is as it was; false when an old file is left in the backup folder or a
    // new one could not be removed.
    bool takeBack();
    // Where the moved-aside files are kept; empty before the first one, and again after a
    // takeBack() that put them all back. Otherwise it holds the old files that are not back.
    const std::filesystem::path& backupFolder() const { return backupFolder_; }

private:
    struct Change {
        enum class Kind { AddedFolder, AddedFile, MovedAside } kind;
        std::filesystem::path path;
        std::filesystem::path backup; // for MovedAside
    };

    std::error_code moveAside(const std::filesystem::path& target);

    std::filesystem::path root_;
    FaultCheck beforePlacing_;
    std::filesystem::path backupFolder_; // chosen on the first move aside
    std::vector<Change> changes_;
    bool settled_ = false;
};

} // namespace corvella::updater
