/*
 * POSIX file helpers: reading a whole regular file, creating owner-only folders, and replacing a
 * file's content with one rename. writeFileAtomically first makes the parent folders. It then
 * writes and fsyncs a fresh temporary file beside the target and renames it over the target, so
 * readers see either the old content or the new one, never a partial write.
 */
#include "platform/posix/atomic_file.h"

#include "platform/posix/owned_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <sys/stat.h>
#include <vector>

namespace corvella::platform::posix {

namespace {
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as a failure rather than looping forever.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

bool makePrivateFolders(const std::filesystem::path& folder)
{
    // One by one rather than through the umask, which the program's other threads share.
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        // A folder that already exists keeps its own mode. For "/a/b" the paths tried are "/",
        // "/a" and "/a/b".
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info {};
    // EEXIST also comes back when a file has that name, so this last step checks that a folder is
    // really there.
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

FileContent readWholeFile(const std::string& path)
{
    using Outcome = FileContent::Outcome;
    // Not held up by a pipe put in the file's place.
    OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    // A missing file is told apart from one that exists but cannot be opened.
    if (!fd)
        return {errno == ENOENT ? Outcome::Missing : Outcome::Unreadable, {}};
    struct stat info {};
    // A folder, pipe or device opened above is refused here.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {Outcome::Unreadable, {}};
    auto bytes = readToEnd(fd.get());
    if (!bytes)
        return {Outcome::Unreadable, {}};
    return {Outcome::Read, std::move(*bytes)};
}

std::optional<std::string> readToEnd(int fd)
{
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // An error after some reads drops what was already read.
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return content;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

bool writeFileAtomically(const std::string& path, std::string_view content)
{
    const std::filesystem::path target(path);
    if (target.has_parent_path() && !makePrivateFolders(target.parent_path()))
        return false;

    // mkostemp replaces the six X's with a unique suffix and creates the file with mode 0600. It
    // is in the target's folder, so the rename stays on one file system.
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    OwnedFd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd)
        return false;
    // fsync comes before the rename, so the target's name never points at content that is not yet
    // on the disk.
    const bool written = writeAll(fd.get(), content) && ::fsync(fd.get()) == 0;
    // Closed before the rename; the temporary file is removed on any failure.
    fd.reset();
    if (written && ::rename(name.data(), path.c_str()) == 0)
        return true;
    ::unlink(name.data());
    return false;
}

} // namespace corvella::platform::posix
