/*
 * Builds whole zip archives in memory so that tests can feed exact bytes to the readers.
 * zipArchive writes each entry's local header, name, extra field and data in turn, gathers its
 * central-directory record in a second string, then appends that directory and the end record that
 * points to it. Both headers share one set of fields. Declared CRC and size, when set, replace the
 * real ones so that a test can build an archive whose headers disagree with its data.
 */
#include "support/zip_fixture.h"

#include <stdexcept>
#include <zlib.h>

namespace corvella::testing {

namespace {

constexpr std::uint16_t versionNeeded = 20;
// High byte 3 of "version made by" marks a Unix host, which tells readers that the top 16 bits of
// the external attributes hold a file mode.
constexpr std::uint16_t madeByUnix = 3 << 8;
// General-purpose flag bit 11 marks the names as UTF-8.
constexpr std::uint16_t utf8Names = 1 << 11;
constexpr std::uint32_t dosFolderAttribute = 0x10;

// All zip fields are little-endian. Only the low 16 bits are kept, so an entry count above 65535
// wraps.
void put16(std::string& out, std::uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

void put32(std::string& out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

std::string rawDeflate(const std::string& data)
{
    z_stream stream{};
    // Negative window bits give raw deflate with no zlib header or trailer, which is the form zip
    // entries hold.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound sizes the buffer so that one Z_FINISH call can finish, and the buffer is then
    // cut to what was written.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return out;
}

std::uint32_t dosTime(const ZipTime& t)
{
    // Seconds are kept at two-second resolution: 13:45:30 gives (13<<11)|(45<<5)|15 = 28079.
    return static_cast<std::uint32_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
}

std::uint32_t dosDate(const ZipTime& t)
{
    // Years count from 1980 in the top seven bits, with month and day below.
    return static_cast<std::uint32_t>(((t.year - 1980) << 9) | (t.month << 5) | t.day);
}

std::string extraField(const ZipEntry& entry)
{
    std::string extra;
    // The field is written only when a Unix time is set. Its length 5 is one flag byte plus the
    // 32-bit time.
    if (entry.unixModified) {
        put16(extra, 0x5455); // extended timestamp
        put16(extra, 5);
        extra.push_back(1); // the modification time follows
        put32(extra, *entry.unixModified);
    }
    return extra;
}

bool isFolderName(const std::string& name)
{
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// The fields local header and central directory share, from "version needed" to "extra length".
std::string commonFields(const ZipEntry& entry, std::uint32_t crc, std::uint32_t packedSize,
                         std::uint32_t extraLength)
{
    std::string out;
    put16(out, versionNeeded);
    put16(out, utf8Names);
    put16(out, entry.method);
    put16(out, dosTime(entry.modified));
    put16(out, dosDate(entry.modified));
    put32(out, crc);
    put32(out, packedSize);
    // declaredSize replaces the real uncompressed size so that a header can disagree with the
    // data.
    put32(out, entry.declaredSize.value_or(static_cast<std::uint32_t>(entry.data.size())));
    put16(out, static_cast<std::uint32_t>(entry.name.size()));
    put16(out, extraLength);
    return out;
}

} // namespace

ZipEntry zipFile(std::string name, std::string data)
{
    ZipEntry entry;
    entry.name = std::move(name);
    entry.data = std::move(data);
    return entry;
}

ZipEntry zipFolder(std::string name)
{
    // "x" becomes "x/", the ending that marks a folder entry.
    if (!isFolderName(name))
        name += '/';
    return zipFile(std::move(name), {}).withMethod(zipStored).withUnixMode(040755);
}

ZipEntry zipSymlink(std::string name, std::string target)
{
    // The link target is stored as the entry's data, and 0120777 carries the symlink file type.
    return zipFile(std::move(name), std::move(target)).withMethod(zipStored).withUnixMode(0120777);
}

std::string zipArchive(const std::vector<ZipEntry>& entries)
{
    std::string archive;
    std::string directory;
    for (const auto& entry : entries) {
        // Only zipDeflated compresses. Any other method number is written as given, and the data
        // is stored as is.
        const std::string packed =
            entry.method == zipDeflated ? rawDeflate(entry.data) : entry.data;
        const auto realCrc = crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                                   static_cast<uInt>(entry.data.size()));
        const auto crc = entry.declaredCrc.value_or(static_cast<std::uint32_t>(realCrc));
        const std::string extra = extraField(entry);
        const std::string fields =
            commonFields(entry, crc, static_cast<std::uint32_t>(packed.size()),
                         static_cast<std::uint32_t>(extra.size()));
        const auto offset = static_cast<std::uint32_t>(archive.size());

        put32(archive, 0x04034b50);
        archive.append(fields).append(entry.name).append(extra).append(packed);

        // The DOS folder bit sits in the low byte and a Unix mode in the top 16 bits, so 040755 on
        // a folder becomes 0x41ED0010.
        std::uint32_t attributes = isFolderName(entry.name) ? dosFolderAttribute : 0;
        if (entry.unixMode)
            attributes |= *entry.unixMode << 16;
        put32(directory, 0x02014b50);
        put16(directory, (entry.unixMode ? madeByUnix : 0) | versionNeeded);
        directory += fields;
        put16(directory, 0); // comment length
        put16(directory, 0); // disk number
        put16(directory, 0); // internal attributes
        put32(directory, attributes);
        put32(directory, offset);
        directory += entry.name + extra;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    // End record: disk numbers 0, the entry count for this disk and in total, the directory's size
    // and offset, and an empty comment.
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put32(archive, static_cast<std::uint32_t>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

} // namespace corvella::testing
