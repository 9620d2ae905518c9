#include "readers/icon_loader.h"

#include "common/ascii_case.h"
#include "common/file_paths.h"
#include "readers/desktop_entry.h"
#include "readers/file_bytes.h"
#include "readers/icon_group.h"
#include "readers/pe_icon_file.h"
#include "readers/svg_image.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLocale>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <filesystem>

namespace corvella::readers {

namespace fs = std::filesystem;

namespace {

// Enough of a file to tell an icon group, a launcher or an SVG from anything else.
constexpr std::size_t headBytes = 512;

// Only regular files are opened, so a FIFO or device named like an icon cannot block.
std::optional<std::string> readIconSource(const fs::path& path,
                                          std::size_t limit = maxIconSourceBytes)
{
    return readFileHead(common::utf8OfPath(path), limit);
}

std::string lowerExtension(const fs::path& path)
{
    return common::asciiLowered(common::utf8OfPath(path.extension()));
}

bool looksLikeIconSource(std::string_view bytes)
{
    return bytes.starts_with("MZ") || bytes.starts_with(std::string_view("\0\0\1\0", 4));
}

// An ELF program, an AppImage or a script: a Linux program, which holds no icon.
bool looksLikeProgram(std::string_view bytes)
{
    return bytes.starts_with("\x7f"
                             "ELF") ||
           bytes.starts_with("#!");
}

bool looksLikeSvg(std::string_view bytes, const std::string& extension)
{
    if (extension == ".svg" || extension == ".svgz")
        return true;
    const auto start = bytes.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        return false;
    bytes.remove_prefix(start);
    return bytes.starts_with("<svg") || bytes.starts_with("<?xml");
}

QByteArray toByteArray(std::string_view bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QImage transparentCanvas()
{
    QImage canvas(largeIconSize, largeIconSize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

// A program window with a prompt: what a program without an icon of its own shows. Painted
// rather than read from SVG, so that a build without SVG support shows it too.
QImage paintedProgramIcon()
{
    QImage canvas = transparentCanvas();
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x1f, 0x27, 0x33));
    painter.setBrush(QColor(0x3d, 0x4a, 0x5c));
    painter.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x6b, 0x7d, 0x96));
    painter.drawRoundedRect(QRectF(3, 5, 26, 5), 2.5, 2.5);
    const QColor light(0xe8, 0xed, 0xf3);
    painter.setBrush(light);
    painter.drawEllipse(QPointF(6.5, 7.5), 1.2, 1.2);
    painter.setPen(QPen(light, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({QPointF(8, 15), QPointF(13, 18.5), QPointF(8, 22)}));
    painter.drawLine(QPointF(15, 22.5), QPointF(23, 22.5));
    return canvas;
}

// Any picture as a 32 × 32 icon, scaled smoothly and centred when it is not square.
QImage fitToIconSize(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (converted.size() == QSize(largeIconSize, largeIconSize))
        return converted;
    const QImage scaled = converted.scaled(largeIconSize, largeIconSize, Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation);
    QImage canvas = transparentCanvas();
    QPainter painter(&canvas);
    painter.drawImage((largeIconSize - scaled.width()) / 2, (largeIconSize - scaled.height()) / 2,
                      scaled);
    return canvas;
}

QImage renderSvg(std::string_view bytes)
{
    QImage canvas = transparentCanvas();
    return drawSvg(toByteArray(bytes), canvas) ? canvas : QImage();
}

// A program's resources may lie anywhere in it, so a PE is not cut at the first bytes as an
// .ico is.
std::optional<IconGroup> readIconGroup(const fs::path& path, std::string_view head)
{
    if (head.starts_with("MZ"))
        return readPeIconGroupFile(common::utf8OfPath(path));
    const auto bytes = readIconSource(path);
    return bytes ? readFirstIconGroup(*bytes) : std::nullopt;
}

QImage loadIconGroup(const fs::path& path, std::string_view head)
{
    const auto group = readIconGroup(path, head);
    if (!group)
        return {};
    return fitToIconSize(decodeIconImage(bestImageFor(*group, largeIconSize)->data));
}

QImage loadFrom(const fs::path& path, const IconSearchPaths& themePaths,
                const ProgramLaunchers* launchers, bool followLaunchers);

// The desktop's own theme first, as every other program shows that icon; our search of the
// hicolor and pixmap folders covers sessions without one (and tests).
QImage loadThemeIcon(const std::string& name, const IconSearchPaths& themePaths)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QIcon icon = QIcon::fromTheme(QString::fromStdString(name));
        if (!icon.isNull()) {
            QImage image =
                fitToIconSize(icon.pixmap(QSize(largeIconSize, largeIconSize), 1.0).toImage());
            if (!image.isNull())
                return image;
        }
    }
    const auto file = findThemeIconFile(name, themePaths);
    return file ? loadFrom(*file, themePaths, nullptr, false) : QImage();
}

// An icon name or file as launchers write Icon=.
QImage loadNamedIcon(const std::string& icon, const IconSearchPaths& themePaths)
{
    const fs::path file = common::pathFromUtf8(icon);
    if (file.is_absolute())
        return loadFrom(file, themePaths, nullptr, false);
    return loadThemeIcon(icon, themePaths);
}

QImage loadProgramIcon(const fs::path& path, const IconSearchPaths& themePaths,
                       const ProgramLaunchers* launchers)
{
    if (const auto icon = launchers ? launchers->iconFor(common::utf8OfPath(path)) : std::nullopt) {
        QImage image = loadNamedIcon(*icon, themePaths);
        if (!image.isNull())
            return image;
    }
    return genericProgramIcon();
}

QImage loadLauncherIcon(std::string_view bytes, const IconSearchPaths& themePaths)
{
    const auto entry = readDesktopEntry(bytes, QLocale().name().toStdString());
    if (!entry || entry->icon.empty())
        return {};
    return loadNamedIcon(entry->icon, themePaths);
}

// Other pictures are left to Qt's readers, which look at no more of the file than they need:
// a program's own binary named as its icon source costs a glance, not a full read.
QImage loadPicture(const fs::path& path)
{
    QImageReader reader(QString::fromStdString(common::utf8OfPath(path)));
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? fitToIconSize(reader.read()) : QImage();
}

QImage loadWhole(const fs::path& path, QImage (*load)(std::string_view))
{
    const auto bytes = readIconSource(path);
    return bytes ? load(*bytes) : QImage();
}

// A launcher's icon is never itself a launcher, so one step of indirection is all there is.
QImage loadFrom(const fs::path& path, const IconSearchPaths& themePaths,
                const ProgramLaunchers* launchers, bool followLaunchers)
{
    const auto head = readIconSource(path, headBytes);
    if (!head)
        return {};
    if (looksLikeIconSource(*head))
        return loadIconGroup(path, *head);
    if (looksLikeProgram(*head))
        return followLaunchers ? loadProgramIcon(path, themePaths, launchers) : QImage();
    const std::string extension = lowerExtension(path);
    if (extension == ".desktop") {
        if (!followLaunchers)
            return {};
        const auto bytes = readIconSource(path);
        return bytes ? loadLauncherIcon(*bytes, themePaths) : QImage();
    }
    if (looksLikeSvg(*head, extension))
        return loadWhole(path, renderSvg);
    return loadPicture(path);
}

} // namespace

QImage loadFirstIcon(const std::string& path)
{
    return loadFirstIcon(path, IconSearchPaths::fromEnvironment());
}

QImage loadFirstIcon(const std::string& path, const IconSearchPaths& themePaths,
                     const ProgramLaunchers* launchers)
{
    if (path.empty())
        return {};
    return loadFrom(common::pathFromUtf8(path), themePaths, launchers, true);
}

QImage genericProgramIcon()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QIcon themed = QIcon::fromTheme("application-x-executable");
        if (!themed.isNull()) {
            QImage image =
                fitToIconSize(themed.pixmap(QSize(largeIconSize, largeIconSize), 1.0).toImage());
            if (!image.isNull())
                return image;
        }
    }
    return paintedProgramIcon();
}

QImage IconCache::icon(const std::string& path)
{
    if (path.empty())
        return {};
    // One look at the file gives its kind, size and time; listings ask for thousands of them.
    const auto stamp = platform::regularFileStamp(path);
    if (!stamp)
        return {};
    const auto known = entries_.find(path);
    if (known != entries_.end() && known->second.stamp == *stamp)
        return known->second.image;
    // New, or changed since it was decoded: the older image is of no further use.
    QImage image = loadFirstIcon(path, themePaths_, &launchers_);
    entries_.insert_or_assign(path, Entry{*stamp, image});
    return image;
}

} // namespace corvella::readers
