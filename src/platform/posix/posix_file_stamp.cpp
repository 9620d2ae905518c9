/*
 * Reads file metadata with stat: a size and modification-time stamp for regular files, and a test
 * for executables the process may run.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>
#include <unistd.h>

namespace corvella::platform {

std::optional<FileStamp> regularFileStamp(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Time in nanoseconds since the epoch: 2 s plus 5 ns becomes 2,000,000,005. stat follows
    // symbolic links, so a link to a regular file is stamped too.
    return FileStamp{static_cast<long long>(info.st_size),
                     static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL +
                         info.st_mtim.tv_nsec};
}

bool isExecutableFile(const std::string& path)
{
    struct stat info {};
    // access() checks execute permission against the real user and group ids.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

} // namespace corvella::platform
