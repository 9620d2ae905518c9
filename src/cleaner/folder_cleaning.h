#pragma once

#include "platform/file_tree.h"

namespace corvella::cleaner {

struct PurgeOptions {
    bool keepDesktopIni = false;
    bool wipeIndexDat = false;
};

// Deletes the files below the folder, however deep. Folders stay, and so do read-only files.
void sweepFiles(platform::FileTree& tree, const platform::CleanableFolder& folder);

// Deletes everything below the folder, read-only or not: each subfolder is emptied, then
// removed. The folder itself stays. Files named "desktop.ini" stay if the options say so,
// and files named "index.dat" are overwritten before they go, in case they cannot go.
void purgeFolder(platform::FileTree& tree, const platform::CleanableFolder& folder,
                 PurgeOptions options);

} // namespace corvella::cleaner
