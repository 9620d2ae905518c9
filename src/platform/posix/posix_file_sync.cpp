/*
 * Flushes data to disk. syncFileSystems syncs each distinct file system holding the given paths
 * once. writeFileDurably writes and fsyncs a ".new" sibling, renames it over the target, then
 * fsyncs the folder so the rename itself reaches the disk.
 */
#include "platform/file_sync.h"
#include "platform/posix/owned_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace corvella::platform {

namespace {
bool writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        // Interrupted before any byte was written: retry the same write.
        if (written < 0 && errno == EINTR)
            continue;
        // A zero-byte write counts as failure, so a stuck descriptor cannot loop for ever.
        if (written <= 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}
} // namespace

bool syncFileSystems(const std::vector<std::string>& paths)
{
    std::set<dev_t> synced;
    bool allSynced = true;
    for (const std::string& path : paths) {
        const posix::OwnedFd descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat status {};
        if (!descriptor || ::fstat(descriptor.get(), &status) != 0) {
            allSynced = false;
            continue;
        }
        // insert().second is true only the first time a device appears, so each file system is
        // synced at most once and a failure is not retried for later paths on it.
        if (synced.insert(status.st_dev).second && ::syncfs(descriptor.get()) != 0)
            allSynced = false;
    }
    return allSynced;
}

bool writeFileDurably(const std::string& path, std::string_view content)
{
    const std::string fresh = path + ".new";
    // O_TRUNC discards a leftover ".new" from an earlier failed attempt; the 0600 mode is further
    // reduced by the umask.
    posix::OwnedFd file(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!file)
        return false;
    const bool written = writeAll(file.get(), content) && ::fsync(file.get()) == 0;
    // Closed before the rename; the fsync above has already forced the data out.
    file.reset();
    // On any failure the target keeps its old content and the temporary file is removed.
    if (!written || ::rename(fresh.c_str(), path.c_str()) != 0) {
        ::unlink(fresh.c_str());
        return false;
    }
    const auto folder = std::filesystem::path(path).parent_path();
    // A bare name such as "a.txt" has an empty parent, so the current folder is synced instead.
    return syncFolder(folder.empty() ? "." : folder.string());
}

bool syncFolder(const std::string& folder)
{
    const posix::OwnedFd descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return descriptor && ::fsync(descriptor.get()) == 0;
}

} // namespace corvella::platform
