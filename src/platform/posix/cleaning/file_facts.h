#pragma once

#include "platform/file_tree.h"

#include <cstdint>
#include <optional>
#include <sys/types.h>

namespace corvella::platform::posix {

// What the system says about one file. A mount is what keeps a walk inside the folder it was
// given: a bind mount lies on the same device as its mount point, so the device alone does not
// show it.
struct FileFacts {
    FileId id;
    mode_t mode = 0;
    uid_t owner = 0;
    nlink_t links = 0;
    std::optional<std::uint64_t> mountId; // nothing where the system does not tell
    bool mountRoot = false;               // a mount sits here; false where the system cannot tell
};

// An entry of an open folder, a link itself rather than what it points to. A mount on the
// entry is entered, so its root is what is described.
std::optional<FileFacts> factsAt(int folderFd, const char* name);

// An open descriptor, one opened only as a path included.
std::optional<FileFacts> factsOf(int fd);

// True where a folder listing's inode numbers and the folder's device name every file as a
// stat would. Overlays and btrfs give files devices of their own, and other file systems
// need not keep the listing's numbers in step, so there each entry is looked at.
bool listingNamesFiles(int folderFd);

} // namespace corvella::platform::posix
