#pragma once

#include "platform/file_stamp.h"
#include "readers/icon_theme_search.h"
#include "readers/program_launchers.h"

#include <QImage>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace corvella::readers {

inline constexpr int largeIconSize = 32;

// The first icon of a file as a 32 × 32 image: .ico, PE executables and libraries
// (.exe/.dll/.icl, by content), SVG and every picture format Qt reads (.png, .xpm and the
// like), .desktop launchers (their Icon= through the icon theme), and Linux programs (ELF or
// #! scripts: the icon of the launcher that starts them, else the generic program icon). A
// null image when the file gives no icon.
QImage loadFirstIcon(const std::string& path);

// The same, with the folders in which a launcher's theme icon name is looked for when the
// desktop's own icon theme does not know it, and the launchers that name programs' icons.
QImage loadFirstIcon(const std::string& path, const IconSearchPaths& themePaths,
                     const ProgramLaunchers* launchers = nullptr);

// The icon theme's generic executable icon, or the one shipped with the program.
QImage genericProgramIcon();

// Decodes one stored icon image (DIB with AND mask, or PNG) into a 32-bit ARGB image.
QImage decodeIconImage(std::string_view data);

// Decoded icons by path, size and modification time, so listing the same entries again does
// not decode again while a changed file is read afresh.
class IconCache {
public:
    IconCache() : IconCache(ProgramLaunchers(ProgramLaunchers::Sources::fromEnvironment())) {}
    explicit IconCache(ProgramLaunchers launchers) : launchers_(std::move(launchers)) {}

    QImage icon(const std::string& path);
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        platform::FileStamp stamp;
        QImage image;
    };
    std::unordered_map<std::string, Entry> entries_;
    // Read once, at the first program listed, for every later listing.
    ProgramLaunchers launchers_;
    // Where launchers' theme icons are looked for; read once, not for every icon.
    IconSearchPaths themePaths_ = IconSearchPaths::fromEnvironment();
};

} // namespace corvella::readers
