#include "platform/posix/fd_file_tree.h"

#include "platform/posix/in_use_files.h"
#include "platform/posix/owned_fd.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace corvella::platform::posix {

namespace {
// Folders held open at once; deeper ones are reopened through ".." on the way back.
constexpr std::size_t openLevelsKept = 48;
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

FileId idOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

class FdWritableFile final : public WritableFile {
public:
    explicit FdWritableFile(OwnedFd fd) : fd_(std::move(fd)) {}

    long long size() override
    {
        struct stat info {};
        return ::fstat(fd_.get(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
    }

    bool writeAt(long long offset, std::span<const char> bytes) override
    {
        while (!bytes.empty()) {
            const ssize_t written = ::pwrite(fd_.get(), bytes.data(), bytes.size(), offset);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes = bytes.subspan(static_cast<std::size_t>(written));
            offset += written;
        }
        return true;
    }

    bool flush() override { return ::fdatasync(fd_.get()) == 0; }

private:
    OwnedFd fd_;
};

class OpenFolder final : public TreeFolder {
public:
    OpenFolder(int fd, const FilesInUse& inUse) : fd_(fd), inUse_(inUse) {}

    bool isReadOnly(const TreeEntry& entry) override
    {
        struct stat info {};
        if (!stillThere(entry, info))
            return false;
        return S_ISDIR(info.st_mode) ? (info.st_mode & S_IRWXU) != S_IRWXU
                                     : S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
    }

    bool clearReadOnly(const TreeEntry& entry) override
    {
        struct stat info {};
        if (!stillThere(entry, info) || S_ISLNK(info.st_mode))
            return false;
        // A file with other names is shared with whatever folders those are in.
        if (!S_ISDIR(info.st_mode) && info.st_nlink > 1)
            return false;
        const mode_t added = S_ISDIR(info.st_mode) ? S_IRWXU : S_IWUSR;
        return ::fchmodat(fd_, entry.name.c_str(), (info.st_mode | added) & 07777,
                          AT_SYMLINK_NOFOLLOW) == 0;
    }

    bool removeFile(const TreeEntry& entry) override
    {
        return !inUse_.contains(entry.id) && ::unlinkat(fd_, entry.name.c_str(), 0) == 0;
    }

    bool removeFolder(const TreeEntry& entry) override
    {
        return !inUse_.contains(entry.id) && ::unlinkat(fd_, entry.name.c_str(), AT_REMOVEDIR) == 0;
    }

    std::unique_ptr<WritableFile> openExisting(const TreeEntry& entry) override
    {
        OwnedFd file(::openat(fd_, entry.name.c_str(),
                              O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat info {};
        if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_nlink != 1 || entry.kind != EntryKind::File)
            return nullptr;
        return std::make_unique<FdWritableFile>(std::move(file));
    }

private:
    // Still of the kind it was listed as. Whatever else took its place since is inside the
    // folder all the same, and the link and many-names checks keep the way out shut.
    bool stillThere(const TreeEntry& entry, struct stat& info) const
    {
        if (::fstatat(fd_, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        switch (entry.kind) {
        case EntryKind::File: return S_ISREG(info.st_mode);
        case EntryKind::Folder: return S_ISDIR(info.st_mode);
        case EntryKind::Link: return S_ISLNK(info.st_mode);
        }
        return false;
    }

    int fd_;
    const FilesInUse& inUse_;
};

struct Level {
    OwnedFd fd; // closed while deeper levels are being walked, far below
    FileId id;
    TreeEntry self; // as listed in the folder above
    std::vector<TreeEntry> entries;
    std::size_t next = 0;
};

class Walk {
public:
    Walk(const CleanableFolder& folder, unsigned userId, FilesInUse inUse, std::uint64_t device)
        : onlyOwnEntries_(folder.onlyOwnEntries), userId_(userId), inUse_(std::move(inUse)),
          device_(device)
    {
    }

    void run(OwnedFd rootFd, FileId rootId, TreeVisitor& visitor);

private:
    std::vector<TreeEntry> list(int fd, bool atStart) const;
    std::optional<TreeEntry> describe(int fd, const dirent& found) const;
    bool descend(const TreeEntry& folder);
    bool climb(TreeVisitor& visitor);

    bool onlyOwnEntries_;
    unsigned userId_;
    FilesInUse inUse_;
    std::uint64_t device_;
    std::vector<Level> levels_;
};

std::vector<TreeEntry> Walk::list(int fd, bool atStart) const
{
    std::vector<TreeEntry> entries;
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = copy < 0 ? nullptr : ::fdopendir(copy);
    if (!dir) {
        if (copy >= 0)
            ::close(copy);
        return entries;
    }
    while (const dirent* found = ::readdir(dir)) {
        const std::string_view name = found->d_name;
        if (name == "." || name == ".." || (atStart && isSessionFileName(name)))
            continue;
        if (auto entry = describe(fd, *found))
            entries.push_back(std::move(*entry));
    }
    ::closedir(dir);
    return entries;
}

// What the listing says is enough for files and links of a folder of one's own, as for
// `rm`; folders are looked at, for the file system they are on.
std::optional<TreeEntry> Walk::describe(int fd, const dirent& found) const
{
    TreeEntry entry{found.d_name, EntryKind::File, {device_, found.d_ino}};
    const bool listed = found.d_type == DT_REG || found.d_type == DT_LNK;
    if (listed && !onlyOwnEntries_) {
        entry.kind = found.d_type == DT_REG ? EntryKind::File : EntryKind::Link;
        return entry;
    }
    struct stat info {};
    // Gone since the listing, another user's in a shared folder, another file system.
    if (::fstatat(fd, found.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        (onlyOwnEntries_ && info.st_uid != userId_) ||
        static_cast<std::uint64_t>(info.st_dev) != device_)
        return std::nullopt;
    entry.id = idOf(info);
    if (S_ISDIR(info.st_mode))
        entry.kind = EntryKind::Folder;
    else if (S_ISLNK(info.st_mode))
        entry.kind = EntryKind::Link;
    else if (!S_ISREG(info.st_mode))
        return std::nullopt; // sockets, pipes and devices are always someone's
    return entry;
}

void Walk::run(OwnedFd rootFd, FileId rootId, TreeVisitor& visitor)
{
    auto entries = list(rootFd.get(), true);
    levels_.push_back({std::move(rootFd), rootId, {}, std::move(entries), 0});
    for (;;) {
        auto& level = levels_.back();
        if (level.next == level.entries.size()) {
            if (levels_.size() == 1 || !climb(visitor))
                return;
            continue;
        }
        const auto& entry = level.entries[level.next++];
        OpenFolder folder(level.fd.get(), inUse_);
        if (entry.kind != EntryKind::Folder) {
            visitor.visitFile(folder, entry);
            continue;
        }
        if (!visitor.enterFolder(folder, entry))
            continue;
        // A copy: the level is moved about as deeper ones are added.
        const auto subfolder = entry;
        if (!descend(subfolder))
            visitor.leaveFolder(folder, subfolder);
    }
}

// Opens a subfolder of the deepest level and makes it the deepest.
bool Walk::descend(const TreeEntry& folder)
{
    OwnedFd fd(::openat(levels_.back().fd.get(), folder.name.c_str(), folderFlags));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || idOf(info) != folder.id)
        return false;
    auto entries = list(fd.get(), false);
    levels_.push_back({std::move(fd), folder.id, folder, std::move(entries), 0});
    if (levels_.size() > openLevelsKept)
        levels_[levels_.size() - 1 - openLevelsKept].fd.reset();
    return true;
}

// Leaves the deepest level for the one above; false when the way up no longer leads there.
bool Walk::climb(TreeVisitor& visitor)
{
    auto child = std::move(levels_.back());
    levels_.pop_back();
    auto& parent = levels_.back();
    if (!parent.fd) {
        OwnedFd fd(::openat(child.fd.get(), "..", folderFlags));
        struct stat info {};
        if (!fd || ::fstat(fd.get(), &info) != 0 || idOf(info) != parent.id)
            return false;
        parent.fd = std::move(fd);
    }
    child.fd.reset();
    OpenFolder folder(parent.fd.get(), inUse_);
    visitor.leaveFolder(folder, child.self);
    return true;
}
} // namespace

FdFileTree::FdFileTree() : procRoot_("/proc"), userId_(::geteuid()) {}

bool FdFileTree::walk(const CleanableFolder& folder, TreeVisitor& visitor)
{
    // Taken first, so the walk's own descriptors are not among them.
    auto inUse = FilesInUse::scan(procRoot_);
    OwnedFd root(::open(folder.path.c_str(), folderFlags));
    struct stat info {};
    if (!root || ::fstat(root.get(), &info) != 0)
        return false;
    Walk walk(folder, userId_, std::move(inUse), idOf(info).device);
    walk.run(std::move(root), idOf(info), visitor);
    return true;
}

} // namespace corvella::platform::posix
