#include "intake/icon_preview.h"

#include "intake/file_bytes.h"
#include "intake/icon_group.h"
#include "intake/icon_loader.h"
#include "intake/pe_icon_file.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace corvella::intake {

namespace {

// The scratch file lives only while the preview is made; whatever way the preview ends, it is
// gone afterwards. It is removed only when it was written here, so a path that names a folder
// is never touched.
class ScratchFile {
public:
    explicit ScratchFile(std::string path) : path_(std::move(path)) {}
    ~ScratchFile()
    {
        if (written_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool write(const std::string& bytes)
    {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        written_ = true;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out.flush());
    }

    std::optional<std::string> read() const { return readWholeFile(path_, maxIconSourceBytes); }

private:
    std::string path_;
    bool written_ = false;
};

std::string lastThreeLowered(const std::string& path)
{
    std::string ending = path.substr(path.size() - std::min<std::size_t>(path.size(), 3));
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending;
}

std::optional<IconGroup> firstIconGroup(const std::string& path)
{
    const std::string ending = lastThreeLowered(path);
    const bool iconFile = ending == "ico";
    if (!iconFile && ending != "exe" && ending != "dll" && ending != "icl")
        return std::nullopt;
    std::optional<IconGroup> group;
    if (iconFile) {
        const auto bytes = readWholeFile(path, maxIconSourceBytes);
        group = bytes ? readIcoFile(*bytes) : std::nullopt;
    } else {
        group = readPeIconGroupFile(path);
    }
    if (!group || group->images.empty())
        return std::nullopt;
    return group;
}

// The picture an icon file makes: its first image, as Qt's icon reader gives it. Should that
// reader be missing, the first image is decoded by our own.
QImage pictureOf(const std::string& iconFile)
{
    QImage picture = QImage::fromData(
        QByteArray(iconFile.data(), static_cast<qsizetype>(iconFile.size())), "ICO");
    if (!picture.isNull())
        return picture;
    const auto group = readIcoFile(iconFile);
    return group && !group->images.empty() ? decodeIconImage(group->images.front().data) : QImage();
}

} // namespace

QImage iconPreview(const std::string& path, const std::string& scratchFile)
{
    const auto group = firstIconGroup(path);
    if (!group)
        return {};
    ScratchFile scratch(scratchFile);
    if (!scratch.write(writeIcoFile(*group)))
        return {};
    const auto bytes = scratch.read();
    return bytes ? pictureOf(*bytes) : QImage();
}

} // namespace corvella::intake
