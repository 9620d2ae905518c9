#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella::testing {

inline constexpr std::uint16_t zipStored = 0;
inline constexpr std::uint16_t zipDeflated = 8;

// A modification time as ZIP keeps it: local time, two-second steps.
struct ZipTime {
    int year = 2020;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// One entry of an archive built in memory. Everything a reader might trust can be made to lie.
struct ZipEntry {
    std::string name; // written as given: "../x", "C:\\x" and "/etc/x" are all fine here
    std::string data;
    // Deflated or stored; any other number declares that method over stored bytes.
    std::uint16_t method = zipDeflated;
    // When set, the entry is made by Unix with this mode (type and permission bits) in the upper
    // half of its external attributes, e.g. 0100755 for a program.
    std::optional<std::uint32_t> unixMode;
    ZipTime modified;
    // When set, an extended timestamp field carries this modification time (seconds since 1970,
    // UTC) beside the local time above.
    std::optional<std::uint32_t> unixModified;
    std::optional<std::uint32_t> declaredSize; // instead of the data's real length
    std::optional<std::uint32_t> declaredCrc;  // instead of the data's real CRC-32

    // Copies with one thing changed, so an entry is written in one expression.
    ZipEntry withMethod(std::uint16_t number) const { return changed(&ZipEntry::method, number); }
    ZipEntry withUnixMode(std::uint32_t mode) const { return changed(&ZipEntry::unixMode, mode); }
    ZipEntry modifiedAt(ZipTime time) const { return changed(&ZipEntry::modified, time); }
    ZipEntry stampedAt(std::uint32_t unixSeconds) const
    {
        return changed(&ZipEntry::unixModified, unixSeconds);
    }
    ZipEntry claimingSize(std::uint32_t size) const
    {
        return changed(&ZipEntry::declaredSize, size);
    }
    ZipEntry claimingCrc(std::uint32_t crc) const { return changed(&ZipEntry::declaredCrc, crc); }

private:
    template <typename Field, typename Value>
    ZipEntry changed(Field ZipEntry::*field, Value value) const
    {
        ZipEntry copy = *this;
        copy.*field = value;
        return copy;
    }
};

// A file entry, deflated.
ZipEntry zipFile(std::string name, std::string data);
// A folder entry: the name gets its trailing "/" when it lacks one.
ZipEntry zipFolder(std::string name);
// A symbolic link as Unix archivers store one: the target as stored data, mode 0120777.
ZipEntry zipSymlink(std::string name, std::string target);

// The bytes of an archive holding the entries in this order: local headers with their data,
// then the central directory.
std::string zipArchive(const std::vector<ZipEntry>& entries);

} // namespace corvella::testing
