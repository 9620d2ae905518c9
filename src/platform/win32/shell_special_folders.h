#pragma once

#include "platform/special_folders.h"

namespace corvella::platform::win32 {

// The folders as the shell reports them for the user (SHGetFolderPathW), the temporary folder
// (GetTempPathW) and the Windows folder.
class ShellSpecialFolders final : public SpecialFolders {
public:
    std::vector<CleanableFolder> locate(SpecialFolder folder) override;
};

} // namespace corvella::platform::win32
