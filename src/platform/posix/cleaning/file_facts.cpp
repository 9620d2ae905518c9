#include "platform/posix/cleaning/file_facts.h"

#include "platform/posix/atomic_file.h"
#include "platform/posix/cleaning/record_text.h"
#include "platform/posix/owned_fd.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <linux/magic.h>
#include <string>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace corvella::platform::posix {

namespace {
constexpr unsigned wanted =
    STATX_TYPE | STATX_MODE | STATX_UID | STATX_NLINK | STATX_INO | STATX_MNT_ID;

// File systems whose listings are known to name files as a stat does.
constexpr decltype(statfs::f_type) plainFileSystems[] = {EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC,
                                                         TMPFS_MAGIC};

FileFacts fromStat(const struct stat& info)
{
    FileFacts facts;
    facts.id = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    facts.mode = info.st_mode;
    facts.owner = info.st_uid;
    facts.links = info.st_nlink;
    return facts;
}

FileFacts fromStatx(const struct statx& info)
{
    FileFacts facts;
    facts.id = {static_cast<std::uint64_t>(::makedev(info.stx_dev_major, info.stx_dev_minor)),
                info.stx_ino};
    facts.mode = info.stx_mode;
    facts.owner = info.stx_uid;
    facts.links = info.stx_nlink;
    if (info.stx_mask & STATX_MNT_ID)
        facts.mountId = info.stx_mnt_id;
    facts.mountRoot = (info.stx_attributes_mask & info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return facts;
}

// Kernels before statx knew mount ids say them only in the descriptor's /proc entry.
std::optional<std::uint64_t> mountIdFromProc(int fd)
{
    OwnedFd info(::open(("/proc/self/fdinfo/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC));
    const auto text = info ? readToEnd(info.get()) : std::nullopt;
    if (!text)
        return std::nullopt;
    for (const auto line : splitLines(*text)) {
        constexpr std::string_view label = "mnt_id:";
        if (!line.starts_with(label))
            continue;
        auto number = line.substr(label.size());
        while (!number.empty() && (number.front() == ' ' || number.front() == '\t'))
            number.remove_prefix(1);
        std::uint64_t id = 0;
        const auto end = number.data() + number.size();
        if (number.empty() || std::from_chars(number.data(), end, id).ptr != end)
            return std::nullopt;
        return id;
    }
    return std::nullopt;
}
} // namespace

std::optional<FileFacts> factsAt(int folderFd, const char* name)
{
    struct statx info {};
    if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, wanted, &info) == 0)
        return fromStatx(info);
    if (errno != ENOSYS)
        return std::nullopt;
    struct stat plain {};
    if (::fstatat(folderFd, name, &plain, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return fromStat(plain);
}

std::optional<FileFacts> factsOf(int fd)
{
    struct statx info {};
    std::optional<FileFacts> facts;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, wanted, &info) == 0) {
        facts = fromStatx(info);
    } else {
        struct stat plain {};
        if (errno != ENOSYS || ::fstat(fd, &plain) != 0)
            return std::nullopt;
        facts = fromStat(plain);
    }
    if (!facts->mountId)
        facts->mountId = mountIdFromProc(fd);
    return facts;
}

bool listingNamesFiles(int folderFd)
{
    struct statfs info {};
    if (::fstatfs(folderFd, &info) != 0)
        return false;
    for (const auto type : plainFileSystems)
        if (info.f_type == type)
            return true;
    return false;
}

} // namespace corvella::platform::posix
