/*
 * Builds a benchmark run folder: each entry gets its own one-colour 32 × 32 icon written under
 * icons/, and a catalogue file named menu then lists every entry with its icon path. The icon
 * bytes are assembled by hand as a DIB and wrapped into an ICO by the icon group writer.
 */
#include "bench_catalogue.h"

#include "catalog/menu_file.h"
#include "readers/icon_group.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace corvella::bench {

namespace {
void putLe(std::string& out, std::uint32_t value, int bytes)
{
    // Writes the lowest byte first, so 40 with 4 bytes gives 28 00 00 00.
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A 32 × 32, 32-bit DIB icon image of one colour, with an all-opaque AND mask.
std::string solidDib(std::uint32_t argb)
{
    std::string dib;
    putLe(dib, 40, 4);
    putLe(dib, 32, 4);
    putLe(dib, 64, 4); // XOR and AND bitmaps
    putLe(dib, 1, 2);
    putLe(dib, 32, 2);
    putLe(dib, 0, 4);
    // Only the colour pixels are counted here: 32 × 32 pixels × 4 bytes = 4096.
    putLe(dib, 32 * 32 * 4, 4);
    for (int i = 0; i < 4; ++i)
        putLe(dib, 0, 4);
    for (int pixel = 0; pixel < 32 * 32; ++pixel)
        putLe(dib, argb, 4);
    // The AND mask has 32 rows of 32 one-bit pixels, 4 bytes per row, so 128 bytes.
    dib.append(32 * 4, '\0');
    return dib;
}
} // namespace

std::string makeBenchRunFolder(const std::string& folder, int entries, const std::string& password)
{
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(folder) / "icons");
    std::vector<catalog::MenuEntry> rows;
    rows.reserve(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        readers::IconGroup group;
        // Unsigned arithmetic wraps, so neighbouring indexes get different colours, and the top
        // byte is forced to 0xff; i = 1 gives 0xff9e3779.
        group.images.push_back(
            {32, 32, 0, 1, 32,
             solidDib(0xff000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8))});
        const auto icon =
            (fs::path(folder) / "icons" / ("icon" + std::to_string(i) + ".ico")).string();
        std::ofstream(icon, std::ios::binary) << readers::writeIcoFile(group);
        rows.push_back({"常用工具", "程序 " + std::to_string(i), "true", icon, std::nullopt});
    }
    auto menu = (fs::path(folder) / "menu").string();
    // Any menu left from an earlier run is removed before the catalogue is created afresh.
    fs::remove(menu);
    if (!catalog::createMenuFile(menu, password, rows))
        throw std::runtime_error("cannot create the benchmark catalogue");
    return menu;
}

} // namespace corvella::bench
