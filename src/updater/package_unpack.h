#pragma once

#include <filesystem>
#include <string>

namespace corvella::updater {

struct UnpackResult {
    bool ok = false;
    std::string reason; // for the user, in Chinese, when not ok
};

// Unpacks a ZIP archive into a folder, entries in archive order. The whole archive is looked
// over before anything is written: an entry that could land outside the folder (absolute name,
// drive letter, "..", "\" counting as a separator too), an empty name, a symbolic link, an
// encrypted entry or a method other than stored and deflate refuses the archive. File entries
// replace what is there, keep their modification time and, when made by Unix, their rwx bits;
// missing folders are created. Data that does not match its declared size and CRC stops the
// unpacking with a failure; what was written before stays.
UnpackResult unpackPackage(const std::filesystem::path& archive,
                           const std::filesystem::path& destination);

} // namespace corvella::updater
