#include "intake/icon_preview.h"

#include "common/ascii_case.h"
#include "readers/file_bytes.h"
#include "readers/icon_group.h"
#include "readers/icon_loader.h"
#include "readers/pe_icon_file.h"

#include <QByteArray>

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace corvella::intake {

namespace {

std::string lastThreeLowered(const std::string& path)
{
    return common::asciiLowered(
        std::string_view(path).substr(path.size() - std::min<std::size_t>(path.size(), 3)));
}

// Pictures and launchers are no icon sources of the Windows shell, but the list shows them,
// so the picture shows them the same.
bool shownAsInTheList(const std::string& path)
{
    return std::ranges::any_of(
        std::initializer_list<std::string_view>{".png", ".svg", ".xpm", ".desktop"},
        [&](std::string_view ending) { return common::endsWithIgnoringAsciiCase(path, ending); });
}

std::optional<readers::IconGroup> firstIconGroup(const std::string& path)
{
    const std::string ending = lastThreeLowered(path);
    const bool iconFile = ending == "ico";
    if (!iconFile && ending != "exe" && ending != "dll" && ending != "icl")
        return std::nullopt;
    std::optional<readers::IconGroup> group;
    if (iconFile) {
        const auto bytes = readers::readWholeFile(path, readers::maxIconSourceBytes);
        group = bytes ? readers::readIcoFile(*bytes) : std::nullopt;
    } else {
        group = readers::readPeIconGroupFile(path);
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
    const auto group = readers::readIcoFile(iconFile);
    return group && !group->images.empty() ? readers::decodeIconImage(group->images.front().data)
                                           : QImage();
}

} // namespace

QImage iconPreview(const std::string& path)
{
    if (shownAsInTheList(path))
        return readers::loadFirstIcon(path);
    const auto group = firstIconGroup(path);
    return group ? pictureOf(readers::writeIcoFile(*group)) : QImage();
}

} // namespace corvella::intake
