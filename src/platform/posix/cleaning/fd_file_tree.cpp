#include "platform/posix/cleaning/fd_file_tree.h"

#include "platform/posix/cleaning/file_facts.h"
#include "platform/posix/cleaning/in_use_files.h"
#include "platform/posix/cleaning/open_folder.h"
#include "platform/posix/owned_fd.h"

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

struct Level {
    OwnedFd fd; // closed while deeper levels are being walked, far below
    FileId id;
    TreeEntry self; // as listed in the folder above
    std::vector<TreeEntry> entries;
    std::size_t next = 0;
};

// Where a walk starts and whose entries it sees.
struct WalkStart {
    WalkBounds bounds;
    bool listingNamesFiles = false;
    bool onlyOwnEntries = false;
    unsigned userId = 0;
};

class Walk {
public:
    Walk(WalkStart start, FilesInUse inUse) : start_(start), inUse_(std::move(inUse)) {}

    void run(OwnedFd rootFd, FileId rootId, TreeVisitor& visitor);

private:
    std::vector<TreeEntry> list(int fd, bool atStart) const;
    std::optional<TreeEntry> describe(int fd, const dirent& found) const;
    bool descend(const TreeEntry& folder);
    bool climb(TreeVisitor& visitor);

    WalkStart start_;
    FilesInUse inUse_;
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

// What the listing says is enough for files and links of a folder of one's own on a plain
// file system, as for `rm`: a file with something mounted on it cannot be deleted, and every
// other change looks at the file first. Folders are looked at, for the mount they are in.
std::optional<TreeEntry> Walk::describe(int fd, const dirent& found) const
{
    const auto device = start_.bounds.device;
    TreeEntry entry{found.d_name, EntryKind::File, {device, found.d_ino}};
    const bool listed = found.d_type == DT_REG || found.d_type == DT_LNK;
    if (listed && !start_.onlyOwnEntries && start_.listingNamesFiles) {
        entry.kind = found.d_type == DT_REG ? EntryKind::File : EntryKind::Link;
        return entry;
    }
    // Gone since the listing, another user's in a shared folder, another mount.
    const auto facts = factsAt(fd, found.d_name);
    if (!facts || (start_.onlyOwnEntries && facts->owner != start_.userId) ||
        !start_.bounds.holds(*facts))
        return std::nullopt;
    // On an overlay a file reports the device of the layer it comes from.
    if (facts->id.device != device && (S_ISDIR(facts->mode) || start_.listingNamesFiles))
        return std::nullopt;
    entry.id = facts->id;
    if (S_ISDIR(facts->mode))
        entry.kind = EntryKind::Folder;
    else if (S_ISLNK(facts->mode))
        entry.kind = EntryKind::Link;
    else if (!S_ISREG(facts->mode))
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
        OpenFolder folder(level.fd.get(), inUse_, start_.bounds);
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

// Opens a subfolder of the deepest level and makes it the deepest, unless what opened is not
// the folder listed: swapped since, or something mounted there.
bool Walk::descend(const TreeEntry& folder)
{
    OwnedFd fd(::openat(levels_.back().fd.get(), folder.name.c_str(), folderFlags));
    const auto facts = fd ? factsOf(fd.get()) : std::nullopt;
    if (!facts || facts->id != folder.id || !start_.bounds.holds(*facts))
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
        const auto facts = fd ? factsOf(fd.get()) : std::nullopt;
        if (!facts || facts->id != parent.id)
            return false;
        parent.fd = std::move(fd);
    }
    child.fd.reset();
    OpenFolder folder(parent.fd.get(), inUse_, start_.bounds);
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
    const auto facts = root ? factsOf(root.get()) : std::nullopt;
    if (!facts)
        return false;
    const WalkStart start{{facts->id.device, facts->mountId},
                          listingNamesFiles(root.get()),
                          folder.onlyOwnEntries,
                          userId_};
    Walk(start, std::move(inUse)).run(std::move(root), facts->id, visitor);
    return true;
}

} // namespace corvella::platform::posix
