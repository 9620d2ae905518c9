#pragma once

#include "platform/file_tree.h"

#include <string>
#include <string_view>
#include <unordered_set>

namespace corvella::platform::posix {

// The files running processes hold: open, mapped into memory, or their working folder.
// Windows refuses to delete those and Linux would not, so the walk asks here to leave them
// as Windows would. Only processes whose /proc entries can be read are seen.
class FilesInUse {
public:
    static FilesInUse scan(const std::string& procRoot);

    bool contains(const FileId& id) const { return ids_.contains(id); }

private:
    struct Hash {
        std::size_t operator()(const FileId& id) const
        {
            return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ULL ^ id.device);
        }
    };

    void addOpenFiles(int processFolder);
    void addMappedFiles(int processFolder);

    std::unordered_set<FileId, Hash> ids_;
};

// Files of the desktop session that live directly in the temporary folder: X and ICE
// sockets, authority files, private folders of system services, agents' sockets.
bool isSessionFileName(std::string_view name);

} // namespace corvella::platform::posix
