#include "package_archive.h"

#include "common/ascii_case.h"
#include "common/file_paths.h"
#include "platform/native_files.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>
#include <zip.h>

namespace corvella::tools {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t blockSize = 256 * 1024;

// "Version made by": host Unix (3) in the high byte, so that readers take the high half of the
// external attributes as a Unix mode; ZIP 2.0 in the low byte.
constexpr uLong madeByUnix = (3u << 8) | 20u;
// The file-type bits of a Unix mode, as ZIP tools write them beside the permission bits.
constexpr uLong unixRegularFile = 0100000;
constexpr uLong unixFolder = 0040000;
constexpr uLong dosFolderAttribute = 0x10;
// Entries of 4 GiB and more need the ZIP64 extension.
constexpr std::uintmax_t zip64Threshold = 0xffffffffu;

// What an installed run folder holds of the user's: the catalogue, the address store and the
// record of the installed program. A package carrying them would overwrite them.
constexpr std::array<std::string_view, 3> userDataFiles = {"menu", "address.dll", "update.ini"};

bool isUserData(const std::string& name)
{
    return std::any_of(userDataFiles.begin(), userDataFiles.end(), [&](std::string_view file) {
        return common::equalIgnoringAsciiCase(name, file);
    });
}

struct Entry {
    std::string name; // in the archive; folders end with "/"
    fs::path source;
    bool folder;
};

std::vector<fs::path> sortedChildren(const fs::path& folder, std::error_code& error)
{
    std::vector<fs::path> children;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        children.push_back(it->path());
    std::sort(children.begin(), children.end());
    return children;
}

// Depth first in name order, so a folder's entry always comes before what it holds: the
// installer creates folders from their own entries.
Failure collectEntries(const fs::path& folder, const std::string& prefix,
                       std::vector<Entry>& entries)
{
    std::error_code error;
    const std::vector<fs::path> children = sortedChildren(folder, error);
    if (error)
        return "cannot list " + common::utf8OfPath(folder);
    for (const fs::path& child : children) {
        const std::string name = prefix + common::utf8OfPath(child.filename());
        const fs::file_status status = fs::symlink_status(child, error);
        if (fs::is_symlink(status))
            return name + " is a symbolic link; packages carry no links";
        if (fs::is_directory(status)) {
            entries.push_back({name + "/", child, true});
            if (Failure failure = collectEntries(child, name + "/", entries))
                return failure;
        } else if (fs::is_regular_file(status)) {
            entries.push_back({name, child, false});
        } else {
            return name + " is neither a file nor a folder";
        }
    }
    return std::nullopt;
}

// ZIP times are local wall-clock times with two-second steps, from 1980 to 2107.
tm_zip zipTime(fs::file_time_type modified)
{
    const auto seconds =
        std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(modified));
    const std::tm* local = std::localtime(&seconds);
    const int year = local ? local->tm_year + 1900 : 1980;
    if (!local || year < 1980)
        return {0, 0, 0, 1, 0, 1980};
    if (year > 2107)
        return {58, 59, 23, 31, 11, 2107};
    return {static_cast<uInt>(local->tm_sec),  static_cast<uInt>(local->tm_min),
            static_cast<uInt>(local->tm_hour), static_cast<uInt>(local->tm_mday),
            static_cast<uInt>(local->tm_mon),  static_cast<uInt>(year)};
}

std::optional<zip_fileinfo> entryInfo(const Entry& entry)
{
    std::error_code error;
    const fs::file_time_type modified = fs::last_write_time(entry.source, error);
    if (error)
        return std::nullopt;
    const fs::perms permissions = fs::status(entry.source, error).permissions();
    if (error)
        return std::nullopt;
    zip_fileinfo info{};
    info.tmz_date = zipTime(modified);
    const auto mode = static_cast<uLong>(permissions & fs::perms::mask);
    info.external_fa = ((entry.folder ? unixFolder : unixRegularFile) | mode) << 16;
    if (entry.folder)
        info.external_fa |= dosFolderAttribute;
    return info;
}

class ZipWriter {
public:
    explicit ZipWriter(const fs::path& archive) : zip_(platform::createZip(archive)) {}
    ~ZipWriter()
    {
        if (zip_)
            zipClose(zip_, nullptr);
    }
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool isOpen() const { return zip_ != nullptr; }

    bool add(const Entry& entry, const zip_fileinfo& info, std::istream* data, bool large)
    {
        // Folders are stored: there is nothing to compress.
        const int method = entry.folder ? 0 : Z_DEFLATED;
        if (zipOpenNewFileInZip4_64(zip_, entry.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                    nullptr, method, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                    DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, madeByUnix, 0,
                                    large ? 1 : 0) != ZIP_OK)
            return false;
        bool written = true;
        if (data) {
            std::vector<char> block(blockSize);
            while (written &&
                   (data->read(block.data(), static_cast<std::streamsize>(block.size())) ||
                    data->gcount() > 0))
                written = zipWriteInFileInZip(zip_, block.data(),
                                              static_cast<unsigned>(data->gcount())) == ZIP_OK;
            written = written && !data->bad();
        }
        return zipCloseFileInZip(zip_) == ZIP_OK && written;
    }

    // The central directory is written here, so its outcome decides whether the archive exists.
    bool close()
    {
        const int result = zipClose(zip_, nullptr);
        zip_ = nullptr;
        return result == ZIP_OK;
    }

private:
    zipFile zip_;
};

Failure writeArchive(const std::vector<Entry>& entries, const std::string& archive)
{
    ZipWriter writer(common::pathFromUtf8(archive));
    if (!writer.isOpen())
        return "cannot create " + archive;
    for (const Entry& entry : entries) {
        const auto info = entryInfo(entry);
        std::ifstream data;
        if (!entry.folder)
            data.open(entry.source, std::ios::binary);
        if (!info || (!entry.folder && !data))
            return "cannot read " + common::utf8OfPath(entry.source);
        std::error_code error;
        const bool large = !entry.folder && fs::file_size(entry.source, error) >= zip64Threshold;
        if (!writer.add(entry, *info, entry.folder ? nullptr : &data, large))
            return "cannot add " + entry.name + " to " + archive;
    }
    if (!writer.close())
        return "cannot finish " + archive;
    return std::nullopt;
}

bool isInside(const fs::path& path, const fs::path& folder)
{
    const auto [stop, unused] =
        std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return stop == folder.end();
}

} // namespace

Failure archiveFolder(const std::string& folder, const std::string& archive,
                      std::vector<std::string>& leftOut)
{
    std::error_code error;
    const fs::path folderPath = common::pathFromUtf8(folder);
    const fs::path archivePath = common::pathFromUtf8(archive);
    if (!fs::is_directory(folderPath, error))
        return folder + " is not a folder";
    const fs::path root = fs::canonical(folderPath, error);
    const fs::path target = fs::weakly_canonical(fs::absolute(archivePath, error), error);
    if (error)
        return "cannot resolve " + folder + " and " + archive;
    // The archive would end up packing itself.
    if (isInside(target, root))
        return archive + " lies inside " + folder;
    const fs::file_status existing = fs::symlink_status(archivePath, error);
    if (fs::exists(existing) && !fs::is_regular_file(existing))
        return archive + " exists and is not a file";

    std::vector<Entry> entries;
    if (Failure failure = collectEntries(root, "", entries))
        return failure;
    // Entries at the top have no separator; the same names further down are the package's own.
    std::erase_if(entries, [&](const Entry& entry) {
        if (entry.folder || entry.name.find('/') != std::string::npos || !isUserData(entry.name))
            return false;
        leftOut.push_back(entry.name);
        return true;
    });
    Failure failure = writeArchive(entries, archive);
    if (failure)
        fs::remove(archivePath, error);
    return failure;
}

} // namespace corvella::tools
