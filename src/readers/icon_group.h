#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::readers {

// No icon source is read beyond this, and no group holds more image bytes than this.
inline constexpr std::size_t maxIconSourceBytes = 64 * 1024 * 1024;

// One image of an icon group, as stored: a BMP DIB (header, XOR bitmap, AND mask) or PNG bytes.
struct IconImage {
    int width = 0; // 0 in a directory entry means 256; stored here as the real size
    int height = 0;
    int colorCount = 0;
    int planes = 0;
    int bitCount = 0;
    std::string data;
};

// All images of one icon, in directory order.
struct IconGroup {
    std::vector<IconImage> images;
};

// The group of an .ico file. Empty optional for anything that is not a well-formed ICO.
std::optional<IconGroup> readIcoFile(std::string_view bytes);

// The first RT_GROUP_ICON of a PE file (.exe/.dll/.icl) in resource enumeration order, with
// all its images. Empty optional for anything that is not a PE with icon resources.
std::optional<IconGroup> readPeIconGroup(std::string_view bytes);

// The first icon group of a file's bytes: ICO or PE, decided by the content.
std::optional<IconGroup> readFirstIconGroup(std::string_view bytes);

// A standard .ico file holding the whole group.
std::string writeIcoFile(const IconGroup& group);

// The image that the system would choose for a large (32 × 32) icon: exact size first, then
// the closest size, then the deepest colour.
const IconImage* bestImageFor(const IconGroup& group, int size = 32);

// Whether stored image bytes are PNG rather than a DIB.
bool isPngImage(std::string_view data);

} // namespace corvella::readers
