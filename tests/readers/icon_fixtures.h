#pragma once

#include <QColor>
#include <QRgb>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Tiny icon sources built byte by byte, so each test shows exactly what its reader is given.
namespace corvella::testing {

// The value of a pixel: a palette index for 1/4/8 bpp, 0xRRGGBB for 24 bpp, 0xAARRGGBB for
// 32 bpp.
using PixelValue = std::function<std::uint32_t(int x, int y)>;
using MaskBit = std::function<bool(int x, int y)>; // true: transparent

// A DIB as stored in icons: BITMAPINFOHEADER with doubled height, palette, XOR rows and AND
// mask rows, both bottom-up and padded to four bytes.
std::string makeDib(int size, int bitCount, const PixelValue& value, const MaskBit& transparent,
                    const std::vector<QRgb>& palette = {});

std::string makePng(int width, int height, QColor color);

struct IcoEntry {
    int directorySize = 0; // written as is; 0 means 256
    int bitCount = 0;
    std::string data{};
};
std::string makeIco(const std::vector<IcoEntry>& images);

// A resource of a PE file, under language 0x0409. A non-empty name makes it a named entry.
struct PeResource {
    std::uint16_t type = 0;
    std::uint16_t id = 0;
    std::u16string name{};
    std::string data{};
};

inline constexpr std::uint32_t resourceSectionRva = 0x1000;

// A resource section (the tree and the data) to be mapped at resourceSectionRva. Named
// entries are written before ID entries, as a linker sorts them.
std::string makeResourceSection(const std::vector<PeResource>& resources);

// A GRPICONDIR whose entries name RT_ICON IDs.
struct GroupIconEntry {
    int directorySize = 0;
    int bitCount = 0;
    std::uint32_t bytes = 0;
    std::uint16_t iconId = 0;
};
std::string makeGroupIconDirectory(const std::vector<GroupIconEntry>& entries);

// Where makePe puts what tests damage or move.
struct PeLayout {
    std::size_t newHeaderField = 0x3C; // e_lfanew
    std::size_t rvaCount = 0;          // NumberOfRvaAndSizes
    std::size_t resourceDirectory = 0; // its RVA, then its size
    std::size_t section = 0;           // the one section table entry
    std::size_t rawData = 0;           // the section's bytes
};
PeLayout peLayout(bool pe32Plus);

// A minimal PE32 or PE32+ file with one section ".rsrc" holding the given bytes at
// resourceSectionRva; the resource data directory points at resourceRva.
std::string makePe(const std::string& resourceSection, bool pe32Plus,
                   std::uint32_t resourceRva = resourceSectionRva);

} // namespace corvella::testing
