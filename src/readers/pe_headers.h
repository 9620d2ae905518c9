#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::readers {

// `length` bytes at `offset` of a file: all of them, or nothing when the file ends before.
using ReadRange =
    std::function<std::optional<std::string>(std::uint64_t offset, std::uint64_t length)>;

// Reads of a file held in memory, all or nothing as reads of one on disk; the bytes must outlive
// the reader.
ReadRange rangesOf(std::string_view file);

// One entry of the section table.
struct PeSection {
    std::uint64_t entryOffset = 0; // where the entry itself lies in the file
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;

    // The loader maps a section with no virtual size as large as its raw data.
    std::uint32_t span() const { return virtualSize != 0 ? virtualSize : rawSize; }

    // The offset of rva within this section's mapped range, if it lies there.
    std::optional<std::uint32_t> offsetOf(std::uint32_t rva) const
    {
        if (rva < virtualAddress || rva - virtualAddress >= span())
            return std::nullopt;
        return rva - virtualAddress;
    }
};

// The headers of a PE file (PE32 or PE32+), enough to find the resources and map addresses.
struct PeHeaders {
    std::uint32_t resourceRva = 0;
    std::vector<PeSection> sections;
    std::uint64_t end = 0; // just past the section table

    // The first section in table order whose mapped range holds rva.
    const PeSection* sectionOf(std::uint32_t rva) const;
};

// The headers of a file with a resource table; nothing when the file is no PE, has no resource
// table or ends inside its headers.
std::optional<PeHeaders> readPeHeaders(const ReadRange& read);

} // namespace corvella::readers
