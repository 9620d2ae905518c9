/*
 * Unpacks a ZIP update package in two passes over the minizip central directory. The first pass
 * reads each entry's header and extra field into an Entry and checks its name, type, encryption
 * and method. It returns at the first refusal, so nothing is written for a refused archive. The
 * second pass walks the archive again in the same order beside the saved entries. An Extractor
 * makes folders, replaces existing files, streams each entry's data through one shared buffer and
 * sets its time and Unix permission bits. Every failure comes back as an UnpackFailure, which
 * unpackFailureText turns into a message.
 */
#include "updater/package_unpack.h"

#include "common/file_paths.h"
#include "platform/native_files.h"
#include "updater/failure_text.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <unzip.h>
#include <vector>

namespace corvella::updater {

namespace {

namespace fs = std::filesystem;

// The upper byte of the version-made-by field names the host system. Value 3 is Unix, and then the
// upper 16 bits of the external attributes hold st_mode.
constexpr unsigned long madeByUnix = 3;
// Octal st_mode masks: the file type bits, and the type values for a symbolic link and for a
// directory.
constexpr unsigned long unixTypeMask = 0170000;
constexpr unsigned long unixSymlink = 0120000;
constexpr unsigned long unixFolder = 0040000;
constexpr unsigned long unixPermissionBits = 0777; // no setuid, setgid or sticky bit
// The MS-DOS directory attribute, in the low bits of the external attributes.
constexpr unsigned long dosFolderAttribute = 0x10;
// Bit 0 of the general purpose flag marks an encrypted entry.
constexpr unsigned long encryptedFlag = 1;
// Header ID of the extended timestamp extra field, whose modification time is Unix seconds.
constexpr std::uint16_t extendedTimestampField = 0x5455;

// Lets unique_ptr close the minizip handle on every return from unpack.
struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OutputFile = std::unique_ptr<std::FILE, FileCloser>;

// One entry as the first pass records it and the second pass extracts it. It holds the raw name
// and header, the checked relative path, whether it is a folder, and the extended-field time when
// there is one.
struct Entry {
    std::string name;
    unz_file_info64 info{};
    fs::path relative;
    bool folder = false;
    std::optional<std::int64_t> unixModified;

    // Returns 0 when the host is not Unix. For example, version 0x031E gives host 3, and
    // external_fa 0x81A40000 then gives mode 0100644.
    unsigned long unixMode() const
    {
        return info.version >> 8 == madeByUnix ? info.external_fa >> 16 : 0;
    }
};

using Cause = UnpackFailure::Cause;
using Failure = std::optional<UnpackFailure>;

// The empty defaults serve causes that concern the whole archive rather than one entry.
Failure fail(Cause cause, std::string entry = {}, std::error_code error = {})
{
    return UnpackFailure{cause, std::move(entry), error};
}

std::string inQuotes(const std::string& name)
{
    return "“" + name + "”";
}

// Reads only the first four bytes and expects the local header signature "PK\3\4". A missing file,
// a short file or any other start gives false, so NotZip covers all of them.
bool startsLikeZip(const fs::path& archive)
{
    std::ifstream in(archive, std::ios::binary);
    char signature[4] = {};
    return in.read(signature, sizeof signature) && signature[0] == 'P' && signature[1] == 'K' &&
           signature[2] == 3 && signature[3] == 4;
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The entry's place below the destination, or nothing when its name could reach outside it.
std::optional<fs::path> insidePath(const std::string& name)
{
    // An empty name, or one that starts with either separator (an absolute path), is refused.
    if (name.empty() || isSeparator(name.front()))
        return std::nullopt;
    // A drive-letter prefix such as "C:" is refused even without a separator after it, since
    // Windows treats it as absolute or drive-relative.
    const bool driveLetter =
        name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (driveLetter)
        return std::nullopt;
    // Splits the name on either separator and rebuilds the path part by part. Empty and "." parts
    // are dropped, and any ".." refuses the whole name. For example, "a//./b\c" gives a/b/c, and
    // "a/../b" gives nothing.
    fs::path relative;
    std::size_t start = 0;
    // The loop runs while start <= size so the part after the last separator, even an empty one,
    // is visited. For "a/", start goes 0, 2, 3 and the loop ends.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        const std::string_view part(name.data() + start, end - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            relative /= common::pathFromUtf8(part);
        start = end + 1;
    }
    // A name made only of "." and separators, such as "./", yields an empty path, which then means
    // the destination itself.
    return relative;
}

// Each extra record is a 2-byte little-endian ID, a 2-byte length and that many data bytes. The
// time comes from the first extended-timestamp record whose flags byte has bit 0 set. A record
// whose length runs past the end stops the walk.
std::optional<std::int64_t> extendedModificationTime(const std::string& extra)
{
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(extra[at]); };
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        const std::uint16_t id = static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8);
        const std::size_t length = byte(at + 2) | byte(at + 3) << 8;
        const std::size_t data = at + 4;
        if (data + length > extra.size())
            break;
        // A length of at least 5 covers the flags byte plus the four time bytes read below.
        if (id == extendedTimestampField && length >= 5 && (byte(data) & 1) != 0) {
            // The top byte is widened to uint32_t before the shift by 24, so the shift cannot
            // overflow int.
            const std::uint32_t seconds = byte(data + 1) | byte(data + 2) << 8 |
                                          byte(data + 3) << 16 |
                                          static_cast<std::uint32_t>(byte(data + 4)) << 24;
            return static_cast<std::int64_t>(seconds);
        }
        at = data + length;
    }
    return std::nullopt;
}

// Calls minizip twice: the first call learns the name and extra-field lengths, and the second
// fills buffers sized exactly to them.
Failure readEntry(unzFile archive, Entry& entry)
{
    if (unzGetCurrentFileInfo64(archive, &entry.info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return fail(Cause::DamagedDirectory);
    entry.name.assign(entry.info.size_filename, '\0');
    std::string extra(entry.info.size_file_extra, '\0');
    if (unzGetCurrentFileInfo64(archive, &entry.info, entry.name.data(), entry.name.size(),
                                extra.data(), extra.size(), nullptr, 0) != UNZ_OK)
        return fail(Cause::DamagedDirectory);
    entry.unixModified = extendedModificationTime(extra);
    return std::nullopt;
}

// Looks at one entry before anything is written: where it goes and whether it may be written.
Failure checkEntry(Entry& entry)
{
    const auto relative = insidePath(entry.name);
    if (!relative)
        return fail(Cause::OutsideFolder, entry.name);
    entry.relative = *relative;
    // Only Unix-made entries carry type bits; other entries give 0, which matches no type here.
    const auto type = entry.unixMode() & unixTypeMask;
    if (type == unixSymlink)
        return fail(Cause::SymbolicLink, entry.name);
    // Any one of three signs makes the entry a folder: a trailing separator, the Unix directory
    // type, or the DOS directory attribute. back() is valid because insidePath has already refused
    // empty names.
    entry.folder = isSeparator(entry.name.back()) || type == unixFolder ||
                   (entry.info.external_fa & dosFolderAttribute) != 0;
    if (entry.info.flag & encryptedFlag)
        return fail(Cause::Encrypted, entry.name);
    // Only method 0 (stored) and Z_DEFLATED (8) are accepted; minizip decodes both itself.
    if (entry.info.compression_method != 0 && entry.info.compression_method != Z_DEFLATED)
        return fail(Cause::UnsupportedMethod, entry.name);
    return std::nullopt;
}

fs::file_time_type modificationTime(const Entry& entry)
{
    using namespace std::chrono;
    // The extended field's Unix seconds are taken as UTC and converted to the file clock.
    if (entry.unixModified)
        return time_point_cast<fs::file_time_type::duration>(
            file_clock::from_sys(sys_seconds(seconds(*entry.unixModified))));
    // Without the extended field ZIP only knows the packer's local time.
    const auto& date = entry.info.tmu_date;
    std::tm local{};
    // The code takes 1900 off because tm_year here holds a full year, while tm_mon is passed
    // through unchanged as already 0-based.
    local.tm_year = static_cast<int>(date.tm_year) - 1900;
    local.tm_mon = static_cast<int>(date.tm_mon);
    local.tm_mday = static_cast<int>(date.tm_mday);
    local.tm_hour = static_cast<int>(date.tm_hour);
    local.tm_min = static_cast<int>(date.tm_min);
    local.tm_sec = static_cast<int>(date.tm_sec);
    // -1 lets mktime decide whether daylight saving applied at that local time.
    local.tm_isdst = -1;
    return time_point_cast<fs::file_time_type::duration>(
        file_clock::from_sys(system_clock::from_time_t(std::mktime(&local))));
}

// Closes the entry's data on every path out; the explicit close reports a CRC mismatch.
class OpenEntry {
public:
    // Opening happens in the constructor; isOpen must be checked before reading the data.
    explicit OpenEntry(unzFile archive)
        : archive_(archive), open_(unzOpenCurrentFile(archive) == UNZ_OK)
    {
    }
    ~OpenEntry()
    {
        if (open_)
            unzCloseCurrentFile(archive_);
    }
    OpenEntry(const OpenEntry&) = delete;
    OpenEntry& operator=(const OpenEntry&) = delete;

    bool isOpen() const { return open_; }
    // open_ is cleared first so the destructor does not close the entry a second time. The result
    // can be UNZ_CRCERROR when the data read does not match the entry's CRC.
    int close()
    {
        open_ = false;
        return unzCloseCurrentFile(archive_);
    }

private:
    unzFile archive_;
    bool open_;
};

// Must be called right after the failed C call, before anything else can change errno.
std::error_code lastError()
{
    return {errno, std::generic_category()};
}

// Writes checked entries under destination_ through one 256 KiB buffer. It remembers the last
// folder it made, so entries that share a folder skip create_directories.
class Extractor {
public:
    Extractor(unzFile archive, fs::path destination)
        : archive_(archive), destination_(std::move(destination)), buffer_(256 * 1024)
    {
    }

    // Passes "." as the entry name, so a failure to create the destination itself is reported
    // under that name.
    Failure makeDestination() { return makeFolder(destination_, "."); }

    Failure extract(const Entry& entry)
    {
        // relative holds no ".." and no absolute part, so target lies under destination_.
        const fs::path target = destination_ / entry.relative;
        if (entry.folder)
            return makeFolder(target, entry.name);
        if (auto failed = makeFolder(target.parent_path(), entry.name))
            return failed;
        if (auto failed = writeData(entry, target))
            return failed;
        // Setting the time and permissions is best effort; a failure here does not fail the entry.
        std::error_code ignored;
        fs::last_write_time(target, modificationTime(entry), ignored);
        // Replaces the new file's permissions with the entry's rwx bits. Entries not made by Unix
        // keep the permissions the file was created with.
        if (const auto mode = entry.unixMode(); mode != 0)
            fs::permissions(target, static_cast<fs::perms>(mode & unixPermissionBits),
                            fs::perm_options::replace, ignored);
        return std::nullopt;
    }

private:
    Failure makeFolder(const fs::path& folder, const std::string& name)
    {
        // Skips the file system when this is the folder made last.
        if (folder == lastFolder_)
            return std::nullopt;
        std::error_code error;
        fs::create_directories(folder, error);
        // A path that exists but is not a folder fails too; when no system error was reported,
        // file_exists is given as the cause.
        if (error || !fs::is_directory(folder))
            return fail(Cause::CannotMakeFolder, name,
                        error ? error : std::make_error_code(std::errc::file_exists));
        lastFolder_ = folder;
        return std::nullopt;
    }

    // A file already there is removed rather than written through: it may be read-only or a
    // link to somewhere else.
    static Failure clearTarget(const fs::path& target, const std::string& name)
    {
        std::error_code error;
        // symlink_status looks at a link itself, so a link at the target is removed rather than
        // followed.
        const auto status = fs::symlink_status(target, error);
        if (!fs::exists(status))
            return std::nullopt;
        // A folder standing at the target is never removed; the entry fails with is_a_directory.
        if (fs::is_directory(status))
            error = std::make_error_code(std::errc::is_a_directory);
        else
            removeEvenIfReadOnly(target, status.permissions(), error);
        if (error)
            return fail(Cause::CannotReplace, name, error);
        return std::nullopt;
    }

    // Windows refuses to remove a read-only file: it is made writable for the removal, and left
    // as it was if it still cannot go.
    static void removeEvenIfReadOnly(const fs::path& target, fs::perms permissions,
                                     std::error_code& error)
    {
        // Returns early in three cases: the removal worked, nothing was there (no error), or the
        // owner could already write, so adding write permission cannot help.
        if (fs::remove(target, error) || !error ||
            (permissions & fs::perms::owner_write) != fs::perms::none)
            return;
        std::error_code ignored;
        // If adding owner write fails, the error from the first removal stands.
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ignored);
        if (ignored)
            return;
        error.clear();
        // If the second removal also fails, the original permissions are put back and that error
        // is returned.
        if (!fs::remove(target, error) && error)
            fs::permissions(target, permissions, fs::perm_options::replace, ignored);
    }

    Failure writeData(const Entry& entry, const fs::path& target)
    {
        const auto writeFailure = [&](const std::error_code& error) {
            return fail(Cause::CannotWrite, entry.name, error);
        };
        auto damaged = fail(Cause::DamagedData, entry.name);
        // The target is cleared before it is opened, so the write creates a new file.
        if (auto failed = clearTarget(target, entry.name))
            return failed;
        OpenEntry data(archive_);
        if (!data.isOpen())
            return damaged;
        OutputFile out(platform::openFile(target, "wb"));
        if (!out)
            return writeFailure(lastError());
        std::uint64_t written = 0;
        // Reads until minizip returns 0 at the end of the data, or a negative error. A 600 KiB
        // entry takes three reads: 256, 256 and 88 KiB.
        for (;;) {
            const int count =
                unzReadCurrentFile(archive_, buffer_.data(), static_cast<unsigned>(buffer_.size()));
            if (count < 0)
                return damaged;
            if (count == 0)
                break;
            written += static_cast<std::uint64_t>(count);
            // Stops as soon as more bytes arrive than the header declares, not after the whole
            // stream.
            if (written > entry.info.uncompressed_size)
                return damaged;
            if (std::fwrite(buffer_.data(), 1, static_cast<std::size_t>(count), out.get()) !=
                static_cast<std::size_t>(count))
                return writeFailure(lastError());
        }
        // The entry is closed before size and CRC are judged. release hands the file to fclose so
        // the deleter does not close it again, and a failed fclose counts as a write failure.
        const int closed = data.close();
        if (std::fclose(out.release()) != 0)
            return writeFailure(lastError());
        // A short stream or a CRC mismatch gives SizeOrChecksum; any other close error gives
        // DamagedData.
        if (written != entry.info.uncompressed_size || closed == UNZ_CRCERROR)
            return fail(Cause::SizeOrChecksum, entry.name);
        if (closed != UNZ_OK)
            return damaged;
        return std::nullopt;
    }

    unzFile archive_;
    fs::path destination_;
    std::vector<char> buffer_;
    fs::path lastFolder_;
};

Failure unpack(const fs::path& archivePath, const fs::path& destination)
{
    // Checking the signature first tells a missing or non-ZIP file apart from a ZIP that minizip
    // cannot open.
    if (!startsLikeZip(archivePath))
        return fail(Cause::NotZip);
    Archive archive(platform::openZipForReading(archivePath));
    if (!archive)
        return fail(Cause::UnreadableArchive);

    std::vector<Entry> entries;
    // First pass: every entry is read and checked, and the first refusal returns before anything
    // is on disk.
    for (int step = unzGoToFirstFile(archive.get()); step != UNZ_END_OF_LIST_OF_FILE;
         step = unzGoToNextFile(archive.get())) {
        if (step != UNZ_OK)
            return fail(Cause::DamagedDirectory);
        // Entries are stored in archive order, which the second pass relies on to stay in step.
        Entry& entry = entries.emplace_back();
        if (auto failed = readEntry(archive.get(), entry))
            return failed;
        if (auto failed = checkEntry(entry))
            return failed;
    }

    // The destination is created only after the whole archive has passed the checks.
    Extractor extractor(archive.get(), destination);
    if (auto failed = extractor.makeDestination())
        return failed;
    // Second pass: minizip's current file must be the entry being extracted, because extract reads
    // the current file's data.
    int step = unzGoToFirstFile(archive.get());
    for (const Entry& entry : entries) {
        if (step != UNZ_OK)
            return fail(Cause::DamagedDirectory);
        if (auto failed = extractor.extract(entry))
            return failed;
        // Stepping past the last entry gives UNZ_END_OF_LIST_OF_FILE, which is only checked if
        // another saved entry follows.
        step = unzGoToNextFile(archive.get());
    }
    return std::nullopt;
}

} // namespace

// On failure, files already written stay where they are.
std::optional<UnpackFailure> unpackPackage(const fs::path& archive, const fs::path& destination)
{
    return unpack(archive, destination);
}

std::string unpackFailureText(const UnpackFailure& failure)
{
    const std::string entry = inQuotes(failure.entry);
    switch (failure.cause) {
    case Cause::NotZip: return "更新包不存在或不是 ZIP 文件";
    case Cause::UnreadableArchive: return "更新包已损坏，无法读取其目录";
    case Cause::DamagedDirectory: return "更新包的目录已损坏";
    case Cause::OutsideFolder: return "更新包中的条目" + entry + "指向解压文件夹之外";
    case Cause::SymbolicLink: return "更新包中含有符号链接" + entry;
    case Cause::Encrypted: return "更新包中的条目" + entry + "已加密";
    case Cause::UnsupportedMethod: return "更新包中的条目" + entry + "使用了不支持的压缩方式";
    case Cause::CannotMakeFolder:
        return "无法为" + entry + "建立文件夹：" + failureCause(failure.error);
    case Cause::CannotReplace: return "无法替换" + entry + "：" + failureCause(failure.error);
    case Cause::CannotWrite: return "无法写入" + entry + "：" + failureCause(failure.error);
    case Cause::DamagedData: return "更新包中的文件" + entry + "数据已损坏";
    case Cause::SizeOrChecksum: return "更新包中的文件" + entry + "长度或校验和不符";
    }
    // Reached only for a cause outside the enum, and gives empty text.
    return {};
}

} // namespace corvella::updater
