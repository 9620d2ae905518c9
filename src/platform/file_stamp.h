#pragma once

#include <optional>
#include <string>

namespace corvella::platform {

// What tells one version of a file from the next, read in one look at the file.
struct FileStamp {
    long long size = 0;
    long long modifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file (links followed); nothing for anything else or a missing file.
std::optional<FileStamp> regularFileStamp(const std::string& path);

// Whether the path is a regular file (links followed) that this user may execute.
bool isExecutableFile(const std::string& path);

} // namespace corvella::platform
