/*
 * Reads and writes icon groups in the ICO format and picks the image best suited to a size.
 * readIcoFile walks the 16-byte directory entries after the 6-byte header and slices each image's
 * bytes out of the file. writeIcoFile lays the same structure back out, with all entries first and
 * the image bytes after them in the same order. bestImageFor ranks the images by size, then by
 * colour depth, read from the image bytes when possible.
 */
#include "readers/icon_group.h"

#include "readers/byte_view.h"
#include "readers/icon_directory_entry.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace corvella::readers {

namespace {

constexpr std::size_t icoHeaderSize = 6;
constexpr std::size_t icoEntrySize = 16;
constexpr std::uint16_t icoTypeIcon = 1;
constexpr std::size_t dibHeaderSize = 40;

std::uint8_t sizeForDirectory(int size)
{
    // Sizes of 256 or more, and sizes of zero or below, are stored as 0, which a reader takes as
    // 256.
    return size >= 256 || size <= 0 ? 0 : static_cast<std::uint8_t>(size);
}

// Directories often leave the bit count 0; the image itself knows it.
int colorDepth(const IconImage& image)
{
    if (isPngImage(image.data))
        return 32;
    const ByteView dib(image.data);
    // The first field of a DIB is its header size, which must be at least 40. The bit count sits
    // at offset 14 of that header.
    if (dib.has(0, dibHeaderSize) && dib.u32(0) >= dibHeaderSize)
        return dib.u16(14);
    return image.bitCount;
}

void putU8(std::string& out, unsigned value)
{
    out.push_back(static_cast<char>(value & 0xFF));
}

void putU16(std::string& out, unsigned value)
{
    putU8(out, value);
    putU8(out, value >> 8);
}

void putU32(std::string& out, std::uint32_t value)
{
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

} // namespace

bool isPngImage(std::string_view data)
{
    return data.starts_with("\x89PNG\r\n\x1a\n");
}

std::optional<IconGroup> readIcoFile(std::string_view bytes)
{
    const ByteView file(bytes);
    if (!file.has(0, icoHeaderSize) || file.u16(0) != 0 || file.u16(2) != icoTypeIcon)
        return std::nullopt;

    IconGroup group;
    std::size_t budget = maxIconSourceBytes;
    const unsigned count = file.u16(4);
    for (unsigned i = 0; i < count; ++i) {
        // Entry i starts 16 bytes after the previous one, so the third entry (i = 2) starts at 6 +
        // 32 = 38. A directory cut short ends the list there.
        const std::uint64_t entry = icoHeaderSize + std::uint64_t{i} * icoEntrySize;
        if (!file.has(entry, icoEntrySize))
            break;
        // The entry's bytes 8 and 12 hold the image's byte length and its offset in the file.
        const auto data = file.slice(file.u32(entry + 12), file.u32(entry + 8));
        // An image that is empty, out of bounds or larger than the remaining budget is skipped,
        // while later, smaller ones can still be taken.
        if (!data || data->empty() || data->size() > budget)
            continue;
        budget -= data->size();
        group.images.push_back(imageFromDirectoryEntry(file, entry, *data));
    }
    if (group.images.empty())
        return std::nullopt;
    return group;
}

std::optional<IconGroup> readFirstIconGroup(std::string_view bytes)
{
    if (bytes.starts_with("MZ"))
        return readPeIconGroup(bytes);
    return readIcoFile(bytes);
}

std::string writeIcoFile(const IconGroup& group)
{
    const std::size_t count = std::min<std::size_t>(group.images.size(), 0xFFFF);
    std::string out;
    putU16(out, 0);
    putU16(out, icoTypeIcon);
    putU16(out, static_cast<unsigned>(count));

    // Images follow the whole directory. With two images the first starts at 6 + 2 × 16 = 38.
    auto offset = static_cast<std::uint32_t>(icoHeaderSize + count * icoEntrySize);
    for (std::size_t i = 0; i < count; ++i) {
        const IconImage& image = group.images[i];
        putU8(out, sizeForDirectory(image.width));
        putU8(out, sizeForDirectory(image.height));
        putU8(out, static_cast<unsigned>(image.colorCount));
        putU8(out, 0);
        putU16(out, static_cast<unsigned>(image.planes));
        putU16(out, static_cast<unsigned>(image.bitCount));
        putU32(out, static_cast<std::uint32_t>(image.data.size()));
        putU32(out, offset);
        offset += static_cast<std::uint32_t>(image.data.size());
    }
    for (std::size_t i = 0; i < count; ++i)
        out += group.images[i].data;
    return out;
}

const IconImage* bestImageFor(const IconGroup& group, int size)
{
    // Larger is better on each key: exact fit, nearness, then (for equally near sizes) the
    // larger one, since scaling down looks better than scaling up, then colour depth.
    auto score = [size](const IconImage& image) {
        const bool exact = image.width == size && image.height == size;
        const int distance = std::abs(image.width - size) + std::abs(image.height - size);
        return std::make_tuple(exact, -distance, image.width * image.height, colorDepth(image));
    };
    const IconImage* best = nullptr;
    for (const IconImage& image : group.images) {
        // Tuples compare key by key. For size 32, a 24 × 24 image (distance 16) beats a 48 × 48
        // one (distance 32). Between 16 and 48 (both distance 32), the area 2304 beats 256. Since
        // only a strictly greater score replaces the best, the first of equal images wins. An
        // empty group gives nullptr.
        if (!best || score(image) > score(*best))
            best = &image;
    }
    return best;
}

} // namespace corvella::readers
