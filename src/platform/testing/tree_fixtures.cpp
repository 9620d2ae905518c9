/*
 * Creates test fixtures: a FIFO, and a chain of nested folders built through descriptors, with
 * each level opened relative to the one before so the total path length never matters.
 */
#include "platform/testing/tree_fixtures.h"

#include "platform/posix/owned_fd.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace corvella::platform::testing {

bool makeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

bool makeFolderChain(const std::string& root, int depth, const std::string& name)
{
    constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    posix::OwnedFd folder(::open(root.c_str(), folderFlags));
    // O_NOFOLLOW at every level makes an existing symlink named `name` fail the open instead of
    // being followed; a depth of 0 puts leaf directly in root.
    for (int level = 0; folder && level < depth; ++level) {
        if (::mkdirat(folder.get(), name.c_str(), 0700) != 0)
            return false;
        folder = posix::OwnedFd(::openat(folder.get(), name.c_str(), folderFlags));
    }
    if (!folder)
        return false;
    posix::OwnedFd leaf(::openat(folder.get(), "leaf", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    return static_cast<bool>(leaf);
}

} // namespace corvella::platform::testing
