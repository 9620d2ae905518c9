#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace corvella::platform {

// A file written at chosen offsets, in any order; closed when it goes.
class PositionedFile {
public:
    virtual ~PositionedFile() = default;
    // Writes all of the bytes at the offset; false when the disk refused any of them.
    virtual bool writeAt(std::int64_t offset, const char* bytes, std::size_t size) = 0;
    virtual bool truncate(std::int64_t length) = 0;
    virtual std::int64_t length() const = 0;
};

struct NewFile {
    std::unique_ptr<PositionedFile> file; // null when nothing was created
    bool nameTaken = false;               // something, even a dangling link, has the name
};

// Creates the file; never opens, empties or writes through anything already at the path.
NewFile createNewFile(const std::string& path);

} // namespace corvella::platform
