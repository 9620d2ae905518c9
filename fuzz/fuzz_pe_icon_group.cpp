// An executable or library from anywhere, as the launcher reads its first icon group: whole when
// it is small, cut down to its headers and resource section when it is large.
#include "icon_group_checks.h"
#include "readers/pe_headers.h"
#include "readers/pe_icon_file.h"

#include <algorithm>
#include <tuple>

namespace {

using namespace corvella;

using readers::rangesOf;

// The compact copy leaves out the bytes of every other section, so only a file without such
// bytes must read exactly the same from it.
bool onlyTheResourceSectionHoldsBytes(std::string_view file)
{
    const auto headers = readers::readPeHeaders(rangesOf(file));
    if (!headers)
        return true;
    const readers::PeSection* resources = headers->sectionOf(headers->resourceRva);
    return std::ranges::all_of(headers->sections, [resources](const readers::PeSection& section) {
        return &section == resources || section.rawSize == 0;
    });
}

// The file with the bytes of every section but the resource one dropped in place: addresses
// map as before, reads outside the resource section fail. Nothing when the section table lies
// within the resource section's bytes, which dropping would change.
std::optional<std::string> withOnlyResourceBytes(std::string_view file)
{
    const auto headers = readers::readPeHeaders(rangesOf(file));
    if (!headers)
        return std::string(file);
    const readers::PeSection* resources = headers->sectionOf(headers->resourceRva);
    if (resources && resources->rawOffset < headers->end)
        return std::nullopt;
    std::string result(file);
    const auto put = [&result](std::uint64_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            result[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    for (const readers::PeSection& section : headers->sections) {
        if (&section != resources) {
            put(section.entryOffset + 8, section.span());
            put(section.entryOffset + 16, 0);
        }
    }
    return result;
}

bool sameGroup(const std::optional<readers::IconGroup>& a,
               const std::optional<readers::IconGroup>& b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return std::ranges::equal(a->images, b->images, [](const auto& x, const auto& y) {
        return std::tie(x.width, x.height, x.colorCount, x.planes, x.bitCount, x.data) ==
               std::tie(y.width, y.height, y.colorCount, y.planes, y.bitCount, y.data);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view file = fuzz::bytesOf(data, size);
    const auto whole = readers::readPeIconGroup(file);
    if (whole)
        fuzz::useAsTheLauncherDoes(*whole);

    const auto copy = readers::compactPeForIcons(file.size(), rangesOf(file));
    std::optional<readers::IconGroup> compact;
    if (copy) {
        fuzz::require(readers::compactPeForIcons(copy->size(), rangesOf(*copy)) == copy,
                      "a compact copy is its own compact copy");
        compact = readers::readPeIconGroup(*copy);
    }
    if (compact)
        fuzz::useAsTheLauncherDoes(*compact);
    if (const auto reference = withOnlyResourceBytes(file))
        fuzz::require(sameGroup(readers::readPeIconGroup(*reference), compact),
                      "the compact copy reads as the file without the other sections' bytes");
    if (onlyTheResourceSectionHoldsBytes(file))
        fuzz::require(sameGroup(whole, compact), "the compact copy reads as the whole file");
    return 0;
}
