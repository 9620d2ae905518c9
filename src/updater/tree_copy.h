#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>

namespace corvella::updater {

class RunFolderChanges;

struct CopyFailure {
    std::filesystem::path file; // the destination that could not be written
    std::error_code error;
};

// Brings the tree of `source` over `destination` through `changes`: in each folder its files
// first, then its subfolders depth first. Names beginning with "." are passed by, and so are
// the top-level names in `keepAsIs` (such as the running updater's own file). The source is
// used up: its files are moved rather than copied where the file system allows. Stops at the
// first failure and says where; taking back what was done is up to `changes`.
std::optional<CopyFailure> copyTree(const std::filesystem::path& source,
                                    const std::filesystem::path& destination,
                                    RunFolderChanges& changes,
                                    const std::set<std::string>& keepAsIs = {});

} // namespace corvella::updater
