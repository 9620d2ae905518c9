#pragma once

#include "intake/icon_theme_search.h"
#include "platform/file_stamp.h"

#include <QImage>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace corvella::intake {

inline constexpr int largeIconSize = 32;

// The first icon of a file as a 32 × 32 image: .ico, PE executables and libraries
// (.exe/.dll/.icl, by content), SVG and every picture format Qt reads (.png, .xpm and the
// like), and .desktop launchers (their Icon= through the icon theme). A null image when the
// file gives no icon.
QImage loadFirstIcon(const std::string& path);

// The same, with the folders in which a launcher's theme icon name is looked for when the
// desktop's own icon theme does not know it.
QImage loadFirstIcon(const std::string& path, const IconSearchPaths& themePaths);

// Decodes one stored icon image (DIB with AND mask, or PNG) into a 32-bit ARGB image.
QImage decodeIconImage(std::string_view data);

// Decoded icons by path, size and modification time, so listing the same entries again does
// not decode again while a changed file is read afresh.
class IconCache {
public:
    QImage icon(const std::string& path);
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        platform::FileStamp stamp;
        QImage image;
    };
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace corvella::intake
