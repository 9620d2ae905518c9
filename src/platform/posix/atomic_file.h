#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::platform::posix {

// A whole file's bytes, or why there are none.
struct FileContent {
    enum class Outcome { Read, Missing, Unreadable };
    Outcome outcome = Outcome::Missing;
    std::string bytes;
};

// The whole content of a regular file. Missing only when no file has that name; any other
// failure, something that is not a regular file included, leaves it unreadable.
FileContent readWholeFile(const std::string& path);
// The rest of an open file, from where it is now.
std::optional<std::string> readToEnd(int fd);

// Replaces the file in one step: a reader sees the old content or the new, never a mix, even
// after a crash. Folders above it are made (private to the user) when missing.
bool writeFileAtomically(const std::string& path, std::string_view content);

// Makes the folder and those above it where missing, each private to the user. True when the
// folder is there afterwards.
bool makePrivateFolders(const std::filesystem::path& folder);

} // namespace corvella::platform::posix
