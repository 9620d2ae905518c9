/*
 * Builds icon sources byte by byte for the reader tests: DIBs, PNGs, ICO files, group icon
 * directories, PE resource sections and minimal PE files. Every builder writes its fields through
 * Writer at fixed little-endian offsets, so a byte never written stays zero and the result ends at
 * the highest byte written unless a builder resizes it. makeDib and makePng give image bytes that
 * makeIco wraps. makeGroupIconDirectory output becomes resource data for makeResourceSection,
 * whose section makePe maps at resourceSectionRva. peLayout names the PE offsets so tests can
 * damage them.
 */
#include "readers/icon_fixtures.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <map>

namespace corvella::testing {

namespace {

// Little-endian writes at fixed offsets into a buffer that grows as needed.
class Writer {
public:
    // Only the low byte of value is stored, so callers may pass wider values shifted right.
    void u8(std::size_t at, unsigned value) { byteAt(at) = static_cast<char>(value & 0xFF); }
    void u16(std::size_t at, unsigned value)
    {
        u8(at, value);
        u8(at + 1, value >> 8);
    }
    // Written as two little-endian halves: 0x11223344 at 8 gives bytes 44 33 22 11 at 8 to 11.
    void u32(std::size_t at, std::uint32_t value)
    {
        u16(at, value & 0xFFFF);
        u16(at + 2, value >> 16);
    }
    // Grows the buffer to at + data.size() first, zero-filling any gap, then overwrites in place.
    // A write to earlier bytes never shrinks it.
    void bytes(std::size_t at, const std::string& data)
    {
        if (bytes_.size() < at + data.size())
            bytes_.resize(at + data.size());
        std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    std::size_t size() const { return bytes_.size(); }
    void resize(std::size_t size) { bytes_.resize(size); }
    const std::string& result() const { return bytes_; }

private:
    // Reaching past the end resizes with zero bytes. makeDib relies on this when it ORs pixels and
    // mask bits into bytes it has not written yet.
    char& byteAt(std::size_t at)
    {
        if (bytes_.size() <= at)
            bytes_.resize(at + 1);
        return bytes_[at];
    }
    std::string bytes_;
};

// Bytes in one row of bitCount-bit pixels, rounded up to whole 32-bit words. Width 13 at 4 bits is
// 52 bits, (52 + 31) / 32 = 2 words, so 8 bytes. Width 32 at 1 bit is 4 bytes.
std::size_t stride(int width, int bitCount)
{
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32 * 4;
}

// Rounds up to a multiple of four: 41 gives 44, and 44 stays 44.
std::size_t align4(std::size_t offset)
{
    return (offset + 3) / 4 * 4;
}

} // namespace

std::string makeDib(int size, int bitCount, const PixelValue& value, const MaskBit& transparent,
                    const std::vector<QRgb>& palette)
{
    Writer dib;
    // Writes header size 40, the width, a height doubled to cover both the colour rows and the
    // mask rows, one plane, the depth, and at 32 the palette colour count. Compression and the
    // remaining fields stay zero.
    dib.u32(0, 40);
    dib.u32(4, static_cast<std::uint32_t>(size));
    dib.u32(8, static_cast<std::uint32_t>(size * 2));
    dib.u16(12, 1);
    dib.u16(14, static_cast<unsigned>(bitCount));
    dib.u32(32, static_cast<std::uint32_t>(palette.size()));
    std::size_t at = 40;
    // Each palette entry is stored as blue, green, red, then a zero fourth byte.
    for (QRgb color : palette) {
        dib.u8(at, static_cast<unsigned>(qBlue(color)));
        dib.u8(at + 1, static_cast<unsigned>(qGreen(color)));
        dib.u8(at + 2, static_cast<unsigned>(qRed(color)));
        at += 4;
    }
    const std::size_t pixels = at;
    const std::size_t mask = pixels + stride(size, bitCount) * static_cast<std::size_t>(size);
    // The buffer is sized to the end of the mask up front, so every pixel and mask byte is zero
    // before the loop ORs into it.
    dib.resize(mask + stride(size, 1) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
        // Rows are stored bottom-up: y = 0 lands in the last row, at pixels + stride * (size - 1).
        const std::size_t row =
            pixels + stride(size, bitCount) * static_cast<std::size_t>(size - 1 - y);
        const std::size_t maskRow = mask + stride(size, 1) * static_cast<std::size_t>(size - 1 - y);
        for (int x = 0; x < size; ++x) {
            const std::uint32_t v = value(x, y);
            if (bitCount == 32) {
                dib.u32(row + 4 * static_cast<std::size_t>(x), v);
            } else if (bitCount == 24) {
                const std::size_t p = row + 3 * static_cast<std::size_t>(x);
                // A 0xRRGGBB value is stored low byte first, giving blue, green, red.
                dib.u16(p, v & 0xFFFF);
                dib.u8(p + 2, v >> 16);
            } else {
                // Sub-byte pixels pack from the high bits down. At 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0. At 1 bit, x = 0 shifts by 7. The value must fit in bitCount bits.
                const std::size_t bit =
                    static_cast<std::size_t>(x) * static_cast<std::size_t>(bitCount);
                const std::size_t p = row + bit / 8;
                const unsigned shift = 8 - static_cast<unsigned>(bitCount) - bit % 8;
                dib.u8(p, static_cast<unsigned char>(dib.result()[p]) | v << shift);
            }
            // A set mask bit marks the pixel transparent. Bits run from the high bit, so x = 0
            // sets 0x80 and x = 9 sets 0x40 in the row's second byte.
            if (transparent(x, y)) {
                const std::size_t p = maskRow + static_cast<std::size_t>(x / 8);
                dib.u8(p, static_cast<unsigned char>(dib.result()[p]) | 0x80u >> (x % 8));
            }
        }
    }
    return dib.result();
}

std::string makePng(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string makeIco(const std::vector<IcoEntry>& images)
{
    Writer ico;
    // Writes reserved zero, type 1 and the image count. Entries of 16 bytes follow at 6, and image
    // data starts right after them, so with two images the first data begins at 38.
    ico.u16(0, 0);
    ico.u16(2, 1);
    ico.u16(4, static_cast<unsigned>(images.size()));
    std::size_t data = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        // Width and height are the low byte of directorySize, so 256 is passed as 0. Colour count
        // and the reserved byte stay zero.
        ico.u8(entry, static_cast<unsigned>(images[i].directorySize));
        ico.u8(entry + 1, static_cast<unsigned>(images[i].directorySize));
        ico.u16(entry + 4, 1);
        ico.u16(entry + 6, static_cast<unsigned>(images[i].bitCount));
        ico.u32(entry + 8, static_cast<std::uint32_t>(images[i].data.size()));
        // Each entry records its image's length and offset, and images are appended in entry order
        // with no padding.
        ico.u32(entry + 12, static_cast<std::uint32_t>(data));
        ico.bytes(data, images[i].data);
        data += images[i].data.size();
    }
    return ico.result();
}

// Uses the same header as makeIco, but entries are 14 bytes and end in a 16-bit icon ID instead of
// a file offset. bytes is written as given. With no entries the result is the 6-byte header alone.
std::string makeGroupIconDirectory(const std::vector<GroupIconEntry>& entries)
{
    Writer group;
    group.u16(0, 0);
    group.u16(2, 1);
    group.u16(4, static_cast<unsigned>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t entry = 6 + 14 * i;
        group.u8(entry, static_cast<unsigned>(entries[i].directorySize));
        group.u8(entry + 1, static_cast<unsigned>(entries[i].directorySize));
        group.u16(entry + 4, 1);
        group.u16(entry + 6, static_cast<unsigned>(entries[i].bitCount));
        group.u32(entry + 8, entries[i].bytes);
        group.u16(entry + 12, entries[i].iconId);
    }
    return group.result();
}

std::string makeResourceSection(const std::vector<PeResource>& resources)
{
    // Resources are grouped by type, and std::map orders the types ascending, which becomes the
    // root's entry order. Within a type, stable_partition moves named resources ahead of numbered
    // ones while keeping input order inside each part.
    std::map<std::uint16_t, std::vector<const PeResource*>> byType;
    for (const PeResource& resource : resources)
        byType[resource.type].push_back(&resource);
    for (auto& [type, list] : byType)
        std::stable_partition(list.begin(), list.end(),
                              [](const PeResource* r) { return !r->name.empty(); });

    // Layout: root, type directories, name directories (one language each), data entries,
    // name strings, then the data.
    auto directorySize = [](std::size_t entries) { return 16 + 8 * entries; };
    // Every offset is laid out before anything is written, so entries can point forward. With one
    // type holding one resource: root 0 to 24, type directory 24 to 48, name directory 48 to 72,
    // data entry 72 to 88, data from 88.
    std::size_t at = directorySize(byType.size());
    std::map<std::uint16_t, std::size_t> typeDirectory;
    for (const auto& [type, list] : byType) {
        typeDirectory[type] = at;
        at += directorySize(list.size());
    }
    std::map<const PeResource*, std::size_t> nameDirectory;
    for (const auto& [type, list] : byType) {
        for (const PeResource* resource : list) {
            nameDirectory[resource] = at;
            at += directorySize(1);
        }
    }
    std::map<const PeResource*, std::size_t> dataEntry;
    for (const PeResource& resource : resources) {
        dataEntry[&resource] = at;
        at += 16;
    }
    std::map<const PeResource*, std::size_t> nameString;
    for (const PeResource& resource : resources) {
        if (!resource.name.empty()) {
            nameString[&resource] = at;
            // A name string is a 16-bit length then UTF-16 units, so u"MAINICON" takes 2 + 16 = 18
            // bytes.
            at += 2 + 2 * resource.name.size();
        }
    }

    Writer section;
    // Sets only the named and ID entry counts. The other header fields stay zero.
    auto writeDirectory = [&](std::size_t offset, unsigned named, unsigned ids) {
        section.u16(offset + 12, named);
        section.u16(offset + 14, ids);
    };
    writeDirectory(0, 0, static_cast<unsigned>(byType.size()));
    std::size_t rootEntry = 16;
    for (const auto& [type, list] : byType) {
        section.u32(rootEntry, type);
        // The high bit marks the offset as a subdirectory rather than a data entry.
        section.u32(rootEntry + 4, 0x80000000u | static_cast<std::uint32_t>(typeDirectory[type]));
        rootEntry += 8;

        const auto named = static_cast<unsigned>(
            std::count_if(list.begin(), list.end(), [](auto* r) { return !r->name.empty(); }));
        writeDirectory(typeDirectory[type], named, static_cast<unsigned>(list.size()) - named);
        std::size_t entry = typeDirectory[type] + 16;
        for (const PeResource* resource : list) {
            // A named entry stores its string offset with the high bit set, and a numbered one its
            // ID.
            section.u32(entry, resource->name.empty() ? resource->id
                                                      : 0x80000000u | static_cast<std::uint32_t>(
                                                                          nameString[resource]));
            section.u32(entry + 4,
                        0x80000000u | static_cast<std::uint32_t>(nameDirectory[resource]));
            entry += 8;

            writeDirectory(nameDirectory[resource], 0, 1);
            // The single language entry points straight at the data entry, so its high bit stays
            // clear.
            section.u32(nameDirectory[resource] + 16, 0x0409);
            section.u32(nameDirectory[resource] + 20,
                        static_cast<std::uint32_t>(dataEntry[resource]));
        }
    }
    for (const auto& [resource, offset] : nameString) {
        section.u16(offset, static_cast<unsigned>(resource->name.size()));
        for (std::size_t i = 0; i < resource->name.size(); ++i)
            section.u16(offset + 2 + 2 * i, resource->name[i]);
    }
    // Data starts on a four-byte boundary after the name strings, and each item is padded to the
    // next boundary.
    at = align4(at);
    for (const PeResource& resource : resources) {
        // A data entry holds an RVA, the section offset plus resourceSectionRva, so the section
        // must be mapped there.
        section.u32(dataEntry[&resource], resourceSectionRva + static_cast<std::uint32_t>(at));
        section.u32(dataEntry[&resource] + 4, static_cast<std::uint32_t>(resource.data.size()));
        section.bytes(at, resource.data);
        at = align4(at + resource.data.size());
    }
    // Extends the section to the end of the last item's padding, which the writes alone do not
    // reach.
    section.resize(std::max(section.size(), at));
    return section.result();
}

// Offsets follow from the PE header at 0x40. The optional header starts 24 bytes later, and its
// data directories sit at 96 (PE32) or 112 (PE32+) bytes in, 16 of 8 bytes each, with their count
// just before them and the resource entry third. For PE32 this puts the count at 180, the resource
// entry at 200, the section table at 312, and raw data at 512, the table's end rounded up to
// 0x200.
PeLayout peLayout(bool pe32Plus)
{
    constexpr std::size_t peHeader = 0x40;
    constexpr std::size_t optional = peHeader + 24;
    const std::size_t directories = pe32Plus ? 112 : 96;
    const std::size_t sectionTable = optional + directories + 16 * 8;
    return {.rvaCount = optional + directories - 4,
            .resourceDirectory = optional + directories + 2 * 8,
            .section = sectionTable,
            .rawData = (sectionTable + 40 + 0x1FF) / 0x200 * 0x200};
}

// Only the fields a reader walks are set; the rest stay zero.
std::string makePe(const std::string& resourceSection, bool pe32Plus, std::uint32_t resourceRva)
{
    constexpr std::size_t peHeader = 0x40;
    constexpr std::size_t optional = peHeader + 24;
    const PeLayout layout = peLayout(pe32Plus);

    Writer pe;
    pe.u16(0, 0x5A4D);
    pe.u32(layout.newHeaderField, peHeader);
    pe.u32(peHeader, 0x00004550);
    pe.u16(peHeader + 4, pe32Plus ? 0x8664 : 0x14C);
    pe.u16(peHeader + 6, 1);
    // The optional header's size is the distance to the section table: 224 for PE32, 240 for
    // PE32+.
    pe.u16(peHeader + 20, static_cast<unsigned>(layout.section - optional));
    pe.u16(optional, pe32Plus ? 0x20B : 0x10B);
    pe.u32(layout.rvaCount, 16);
    // resourceRva may differ from the section's RVA, so tests can point the directory outside the
    // section.
    pe.u32(layout.resourceDirectory, resourceRva);
    pe.u32(layout.resourceDirectory + 4, static_cast<std::uint32_t>(resourceSection.size()));
    pe.bytes(layout.section, ".rsrc");
    // Sets the section's virtual size, virtual address, raw size and raw offset. Its bytes sit at
    // layout.rawData.
    pe.u32(layout.section + 8, static_cast<std::uint32_t>(resourceSection.size()));
    pe.u32(layout.section + 12, resourceSectionRva);
    pe.u32(layout.section + 16, static_cast<std::uint32_t>(resourceSection.size()));
    pe.u32(layout.section + 20, static_cast<std::uint32_t>(layout.rawData));
    pe.bytes(layout.rawData, resourceSection);
    return pe.result();
}

} // namespace corvella::testing
