#pragma once

#include "platform/file_tree.h"
#include "platform/posix/cleaning/file_facts.h"
#include "platform/posix/cleaning/in_use_files.h"

#include <cstdint>
#include <optional>

namespace corvella::platform::posix {

// The mount a walk started in. Everything the walk touches lies in it: a mount inside the
// folder, bind mounts of files and folders from elsewhere included, is someone else's.
struct WalkBounds {
    std::uint64_t device = 0;
    std::optional<std::uint64_t> mountId;

    bool holds(const FileFacts& facts) const
    {
        return !facts.mountRoot && (!facts.mountId || !mountId || *facts.mountId == *mountId);
    }
};

// A folder of a walk, held open. Every change first makes sure the name still leads to the
// very entry that was listed, in the walk's mount: whatever took its place since is left
// alone.
class OpenFolder final : public TreeFolder {
public:
    OpenFolder(int fd, const FilesInUse& inUse, const WalkBounds& bounds)
        : fd_(fd), inUse_(inUse), bounds_(bounds)
    {
    }

    bool isReadOnly(const TreeEntry& entry) override;
    bool clearReadOnly(const TreeEntry& entry) override;
    bool removeFile(const TreeEntry& entry) override;
    bool removeFolder(const TreeEntry& entry) override;
    std::unique_ptr<WritableFile> openExisting(const TreeEntry& entry) override;

private:
    bool isListed(const TreeEntry& entry, const FileFacts& facts) const;

    int fd_;
    const FilesInUse& inUse_;
    const WalkBounds& bounds_;
};

} // namespace corvella::platform::posix
