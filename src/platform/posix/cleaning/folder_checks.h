#pragma once

#include "platform/file_tree.h"

#include <optional>
#include <string>
#include <vector>

namespace corvella::platform::posix {

// Folders told apart by what they are, not by how they are named: "/home/me/.", a link to the
// home folder and a bind mount of it are all the home folder.
class FolderSet {
public:
    // The folder, when it exists.
    void add(const std::string& path);
    // The folder and every folder above it, both as named and as the system finds it.
    void addWithAllAbove(const std::string& path);
    bool contains(const std::string& path) const;

private:
    std::vector<FileId> ids_;
};

// Where the folders named by settings may lead a cleaner. A setting can name a folder whose
// purge would be a disaster, so only folders that pass these checks are cleaned.
class FolderChecks {
public:
    // `homes`: the user's home folder as the user database and the environment name it.
    // `sharedTemporaries`: the temporary folders all users share.
    FolderChecks(const std::vector<std::string>& homes,
                 const std::vector<std::string>& sharedTemporaries);

    // The folder, normalised, when it is absolute, exists and the system finds it under that
    // very name: no link on the way, and no ".." that a link would have led elsewhere.
    static std::optional<std::string> resolve(const std::string& given);

    // These take resolved folders.
    bool isHomeOrAbove(const std::string& folder) const { return homeAndAbove_.contains(folder); }
    bool isSharedTemporary(const std::string& folder) const
    {
        return temporaries_.contains(folder);
    }
    // The root, or at or below one of the system's own folders (/usr, /etc, /var, /home...),
    // unless below a shared temporary folder or, where allowed, below the home folder.
    bool isSystemFolder(const std::string& folder, bool belowHomeAllowed) const;

private:
    FolderSet homes_;
    FolderSet homeAndAbove_;
    FolderSet temporaries_;
    FolderSet system_;
};

} // namespace corvella::platform::posix
