#pragma once

#include "platform/file_tree.h"

#include <string>

namespace corvella::platform::posix {

// Walks with descriptors, each folder opened relative to its parent without following links,
// so neither a deep tree nor a long path gets in the way and nothing renamed or swapped for a
// link during the walk leads outside it. At most a few dozen folders are held open at once;
// the walk goes back up through "..", checking it arrives where it left, and stops if not.
// It stays in the mount it starts in: a mount point inside, a bind mount from the same device
// included, is neither entered nor changed.
// Files that running processes hold stay, as do sockets, pipes, devices and, directly in the
// starting folder, the desktop session's files.
class FdFileTree final : public FileTree {
public:
    FdFileTree();
    FdFileTree(std::string procRoot, unsigned userId)
        : procRoot_(std::move(procRoot)), userId_(userId)
    {
    }

    bool walk(const CleanableFolder& folder, TreeVisitor& visitor) override;

private:
    std::string procRoot_;
    unsigned userId_;
};

} // namespace corvella::platform::posix
