#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace corvella::platform {

// A folder handed over for cleaning. In a folder shared with other users (the system's
// temporary folder) only the user's own entries are seen.
struct CleanableFolder {
    std::string path;
    bool onlyOwnEntries = false;

    bool operator==(const CleanableFolder&) const = default;
};

enum class EntryKind { File, Folder, Link };

// Tells one file from another on the same machine, whatever it is called.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileId&) const = default;
};

// One entry of a folder as it was listed. The name is the file system's bytes, which need
// not be valid UTF-8.
struct TreeEntry {
    std::string name;
    EntryKind kind = EntryKind::File;
    FileId id;
};

// An existing file opened for writing in place, never truncated.
class WritableFile {
public:
    virtual ~WritableFile() = default;
    virtual long long size() = 0;
    virtual bool writeAt(long long offset, std::span<const char> bytes) = 0;
    // Waits until the written bytes are on the disk.
    virtual bool flush() = 0;
};

// The folder whose entries are being visited. Each change answers whether it was made; an
// entry in use, a refused access or a vanished entry simply stays as it is.
class TreeFolder {
public:
    virtual ~TreeFolder() = default;
    // Asked when needed rather than told with the listing, which then need not look at
    // every file. A link is never read-only.
    virtual bool isReadOnly(const TreeEntry& entry) = 0;
    virtual bool clearReadOnly(const TreeEntry& entry) = 0;
    // A file or a link; a link goes, never what it points to.
    virtual bool removeFile(const TreeEntry& entry) = 0;
    // An empty folder.
    virtual bool removeFolder(const TreeEntry& entry) = 0;
    // A regular file of this folder only; nothing for a link or a file with other names too.
    virtual std::unique_ptr<WritableFile> openExisting(const TreeEntry& entry) = 0;
};

// Decides what happens to each entry of a walk.
class TreeVisitor {
public:
    virtual ~TreeVisitor() = default;
    // A subfolder about to be walked; false leaves it and everything in it alone.
    virtual bool enterFolder(TreeFolder& parent, const TreeEntry& folder) = 0;
    // After the subfolder's entries, or at once when it could not be listed.
    virtual void leaveFolder(TreeFolder& parent, const TreeEntry& folder) = 0;
    // A file or a link.
    virtual void visitFile(TreeFolder& parent, const TreeEntry& file) = 0;
};

// Walks a folder depth first, entries of a folder in listing order. A walk never follows a
// link, never crosses into another file system or mount, never removes the folder it starts at,
// and leaves out what stays anyway: sockets, pipes, devices and the desktop session's files.
class FileTree {
public:
    virtual ~FileTree() = default;
    // False when the folder itself cannot be listed; then nothing was visited.
    virtual bool walk(const CleanableFolder& folder, TreeVisitor& visitor) = 0;
};

} // namespace corvella::platform
