#include "platform/posix/cleaning/open_folder.h"

#include "platform/posix/owned_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace corvella::platform::posix {

namespace {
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

bool isKind(EntryKind kind, mode_t mode)
{
    switch (kind) {
    case EntryKind::File: return S_ISREG(mode);
    case EntryKind::Folder: return S_ISDIR(mode);
    case EntryKind::Link: return S_ISLNK(mode);
    }
    return false;
}
} // namespace

bool OpenFolder::isReadOnly(const TreeEntry& entry)
{
    const auto facts = factsAt(fd_, entry.name.c_str());
    if (!facts || !isListed(entry, *facts))
        return false;
    return S_ISDIR(facts->mode) ? (facts->mode & S_IRWXU) != S_IRWXU
                                : S_ISREG(facts->mode) && (facts->mode & S_IWUSR) == 0;
}

bool OpenFolder::clearReadOnly(const TreeEntry& entry)
{
    // Held by a descriptor that only names it, the entry cannot be swapped between the look
    // and the change, and nothing is opened that opening could disturb.
    OwnedFd pinned(::openat(fd_, entry.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    const auto facts = pinned ? factsOf(pinned.get()) : std::nullopt;
    if (!facts || !isListed(entry, *facts) || S_ISLNK(facts->mode))
        return false;
    // A file with other names is shared with whatever folders those are in.
    if (!S_ISDIR(facts->mode) && facts->links > 1)
        return false;
    const mode_t added = S_ISDIR(facts->mode) ? S_IRWXU : S_IWUSR;
    // A descriptor of that kind cannot be changed itself; its /proc name leads to the inode.
    const auto byDescriptor = "/proc/self/fd/" + std::to_string(pinned.get());
    return ::chmod(byDescriptor.c_str(), (facts->mode | added) & 07777) == 0;
}

bool OpenFolder::removeFile(const TreeEntry& entry)
{
    return !inUse_.contains(entry.id) && ::unlinkat(fd_, entry.name.c_str(), 0) == 0;
}

bool OpenFolder::removeFolder(const TreeEntry& entry)
{
    return !inUse_.contains(entry.id) && ::unlinkat(fd_, entry.name.c_str(), AT_REMOVEDIR) == 0;
}

std::unique_ptr<WritableFile> OpenFolder::openExisting(const TreeEntry& entry)
{
    if (entry.kind != EntryKind::File)
        return nullptr;
    OwnedFd file(::openat(fd_, entry.name.c_str(),
                          O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const auto facts = file ? factsOf(file.get()) : std::nullopt;
    if (!facts || !isListed(entry, *facts) || facts->links != 1)
        return nullptr;
    return std::make_unique<FdWritableFile>(std::move(file));
}

// The same file as listed, still of its kind, and not something mounted over its name.
bool OpenFolder::isListed(const TreeEntry& entry, const FileFacts& facts) const
{
    return facts.id == entry.id && isKind(entry.kind, facts.mode) && bounds_.holds(facts);
}

} // namespace corvella::platform::posix
