/*
 * Creates a file that must not exist yet and exposes it as a PositionedFile. Writes give explicit
 * offsets through pwrite and never use or move a shared file position. The object owns the
 * descriptor and closes it when destroyed.
 */
#include "platform/positioned_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvella::platform {

namespace {

class PosixPositionedFile final : public PositionedFile {
public:
    explicit PosixPositionedFile(int descriptor) : descriptor_(descriptor) {}
    ~PosixPositionedFile() override { ::close(descriptor_); }
    PosixPositionedFile(const PosixPositionedFile&) = delete;
    PosixPositionedFile& operator=(const PosixPositionedFile&) = delete;

    bool writeAt(std::int64_t offset, const char* bytes, std::size_t size) override
    {
        while (size > 0) {
            // Partial writes advance the pointer, count and offset together, and the loop
            // continues until all bytes are written.
            const ssize_t written = ::pwrite(descriptor_, bytes, size, offset);
            if (written < 0 && errno == EINTR)
                continue;
            // A zero-byte write is treated as failure rather than retried endlessly.
            if (written <= 0)
                return false;
            bytes += written;
            size -= static_cast<std::size_t>(written);
            offset += written;
        }
        return true;
    }

    // ftruncate can shrink the file or extend it with zeros.
    bool truncate(std::int64_t length) override { return ::ftruncate(descriptor_, length) == 0; }

    std::int64_t length() const override
    {
        struct stat info {};
        // A failed fstat reports 0, the same as an empty file.
        return ::fstat(descriptor_, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
    }

private:
    int descriptor_;
};

} // namespace

NewFile createNewFile(const std::string& path)
{
    // O_EXCL also refuses a symbolic link at the path, dangling or not.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return {nullptr, errno == EEXIST};
    return {std::make_unique<PosixPositionedFile>(descriptor), false};
}

} // namespace corvella::platform
