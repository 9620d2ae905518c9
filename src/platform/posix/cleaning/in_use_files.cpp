#include "platform/posix/cleaning/in_use_files.h"

#include "platform/posix/atomic_file.h"
#include "platform/posix/cleaning/record_text.h"
#include "platform/posix/owned_fd.h"

#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace corvella::platform::posix {

namespace {
constexpr std::string_view sessionNames[] = {
    ".X11-unix", ".ICE-unix", ".XIM-unix", ".font-unix", ".Test-unix", "snap-private-tmp",
};
constexpr std::string_view sessionPrefixes[] = {
    "systemd-private-", "xauth", ".xauth",  "ssh-", "pulse-",   "tmux-", "dbus-", "krb5cc",
    "tracker-extract-", "gdm",   "lightdm", "sddm", "runtime-",
};

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using OpenDir = std::unique_ptr<DIR, DirCloser>;

// A folder below an open one, read with its own descriptor.
OpenDir openDir(int parent, const char* name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    OpenDir dir(::fdopendir(fd));
    if (!dir)
        ::close(fd);
    return dir;
}

bool isNumber(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<unsigned> parseHex(std::string_view text)
{
    unsigned value = 0;
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}
} // namespace

FilesInUse FilesInUse::scan(const std::string& procRoot)
{
    FilesInUse inUse;
    OwnedFd proc(::open(procRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    OpenDir processes = proc ? openDir(proc.get(), ".") : nullptr;
    if (!processes)
        return inUse;
    while (const dirent* entry = ::readdir(processes.get())) {
        if (!isNumber(entry->d_name))
            continue;
        OwnedFd process(::openat(proc.get(), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!process)
            continue;
        struct stat info {};
        if (::fstatat(process.get(), "cwd", &info, 0) == 0)
            inUse.ids_.insert({info.st_dev, info.st_ino});
        inUse.addOpenFiles(process.get());
        inUse.addMappedFiles(process.get());
    }
    return inUse;
}

void FilesInUse::addOpenFiles(int processFolder)
{
    OwnedFd fds(::openat(processFolder, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    OpenDir list = fds ? openDir(fds.get(), ".") : nullptr;
    if (!list)
        return;
    while (const dirent* entry = ::readdir(list.get())) {
        struct stat info {};
        // Following the link reaches the very file the process holds, whatever its name now.
        if (isNumber(entry->d_name) && ::fstatat(fds.get(), entry->d_name, &info, 0) == 0)
            ids_.insert({info.st_dev, info.st_ino});
    }
}

void FilesInUse::addMappedFiles(int processFolder)
{
    // Lines read "start-end perms offset major:minor inode path"; inode 0 is anonymous memory.
    OwnedFd maps(::openat(processFolder, "maps", O_RDONLY | O_CLOEXEC));
    if (!maps)
        return;
    const auto text = readToEnd(maps.get());
    if (!text)
        return;
    for (const auto line : splitLines(*text)) {
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        while (fields.size() < 5 && start < line.size()) {
            const auto end = line.find(' ', start);
            if (end != start)
                fields.push_back(line.substr(start, end - start));
            start = end == std::string_view::npos ? line.size() : end + 1;
        }
        if (fields.size() < 5)
            continue;
        const auto colon = fields[3].find(':');
        const auto major = parseHex(fields[3].substr(0, colon));
        const auto minor =
            colon == std::string_view::npos ? std::nullopt : parseHex(fields[3].substr(colon + 1));
        std::uint64_t inode = 0;
        std::from_chars(fields[4].data(), fields[4].data() + fields[4].size(), inode);
        if (major && minor && inode != 0)
            ids_.insert({::makedev(*major, *minor), inode});
    }
}

bool isSessionFileName(std::string_view name)
{
    for (const auto session : sessionNames)
        if (name == session)
            return true;
    for (const auto prefix : sessionPrefixes)
        if (name.starts_with(prefix))
            return true;
    // The X server's display locks, ".X0-lock".
    return name.starts_with(".X") && name.ends_with("-lock");
}

} // namespace corvella::platform::posix
