/*
 * Reads a PE file's headers through a ReadRange, one all-or-nothing read per part. The parts read
 * are the DOS header, the signature with the COFF header, the optional header at its declared
 * size, and the section table. It keeps the resource directory's RVA and each section's mapping.
 * rangesOf gives bytes held in memory the same reader interface.
 */
#include "readers/pe_headers.h"

#include "readers/byte_view.h"

namespace corvella::readers {

namespace {

constexpr std::uint16_t dosMagic = 0x5A4D;        // "MZ"
constexpr std::uint32_t peSignature = 0x00004550; // "PE\0\0"
constexpr std::uint16_t pe32Magic = 0x10B;
constexpr std::uint16_t pe32PlusMagic = 0x20B;
constexpr std::uint64_t dosHeaderSize = 64;
constexpr std::uint64_t newHeaderField = 0x3C; // e_lfanew
constexpr std::uint64_t fileHeaderSize = 24;   // signature and COFF file header
constexpr std::uint32_t resourceDirectoryIndex = 2;
constexpr std::uint64_t sectionEntrySize = 40;

} // namespace

ReadRange rangesOf(std::string_view file)
{
    return [file](std::uint64_t offset, std::uint64_t length) -> std::optional<std::string> {
        // Comparing length with what remains after offset avoids the overflow that offset + length
        // could cause.
        if (offset > file.size() || length > file.size() - offset)
            return std::nullopt;
        return std::string(file.substr(offset, length));
    };
}

const PeSection* PeHeaders::sectionOf(std::uint32_t rva) const
{
    for (const PeSection& section : sections) {
        if (section.offsetOf(rva))
            return &section;
    }
    return nullptr;
}

std::optional<PeHeaders> readPeHeaders(const ReadRange& read)
{
    const auto dosBytes = read(0, dosHeaderSize);
    if (!dosBytes || ByteView(*dosBytes).u16(0) != dosMagic)
        return std::nullopt;
    // e_lfanew can point anywhere; an offset past the end simply fails the next read.
    const std::uint64_t pe = ByteView(*dosBytes).u32(newHeaderField);
    const auto fileBytes = read(pe, fileHeaderSize);
    if (!fileBytes || ByteView(*fileBytes).u32(0) != peSignature)
        return std::nullopt;
    const ByteView fileHeader(*fileBytes);
    const unsigned sectionCount = fileHeader.u16(6);
    // The optional header's size sits at COFF offset 16, which is 20 after the 4-byte signature.
    const unsigned optionalSize = fileHeader.u16(20);

    const std::uint64_t optionalOffset = pe + fileHeaderSize;
    const auto optionalBytes = read(optionalOffset, optionalSize);
    if (!optionalBytes)
        return std::nullopt;
    const ByteView optional(*optionalBytes);
    std::uint64_t directories = 0;
    switch (optional.u16(0)) {
    // The data directories start at 96 in PE32 and 112 in PE32+; the directory count is the 4
    // bytes just before them.
    case pe32Magic: directories = 96; break;
    case pe32PlusMagic: directories = 112; break;
    default: return std::nullopt;
    }
    const std::uint64_t resourceEntry = directories + resourceDirectoryIndex * 8;
    // Requires more than two directories, because index 2 is the resource one, and that entry must
    // lie within the declared optional header.
    if (optional.u32(directories - 4) <= resourceDirectoryIndex || resourceEntry + 8 > optionalSize)
        return std::nullopt;

    PeHeaders headers;
    headers.resourceRva = optional.u32(resourceEntry);
    if (headers.resourceRva == 0)
        return std::nullopt;
    // The section table follows the optional header at its declared size, not at a size fixed by
    // the magic.
    const std::uint64_t table = optionalOffset + optionalSize;
    const auto tableBytes = read(table, sectionCount * sectionEntrySize);
    if (!tableBytes)
        return std::nullopt;
    const ByteView entries(*tableBytes);
    for (unsigned i = 0; i < sectionCount; ++i) {
        // Section entry fields: VirtualSize at 8, VirtualAddress at 12, SizeOfRawData at 16,
        // PointerToRawData at 20.
        const std::uint64_t entry = i * sectionEntrySize;
        headers.sections.push_back({.entryOffset = table + entry,
                                    .virtualAddress = entries.u32(entry + 12),
                                    .virtualSize = entries.u32(entry + 8),
                                    .rawSize = entries.u32(entry + 16),
                                    .rawOffset = entries.u32(entry + 20)});
    }
    // end is just past the section table; compactPeForIcons copies the file up to here.
    headers.end = table + tableBytes->size();
    return headers;
}

} // namespace corvella::readers
