#pragma once

#include "readers/byte_view.h"
#include "readers/icon_group.h"

namespace corvella::readers {

// An icon file's directory entry and an executable's icon group entry begin alike: width,
// height (0 meaning 256), colour count, a reserved byte, planes and bits per pixel.
inline IconImage imageFromDirectoryEntry(const ByteView& view, std::uint64_t entry,
                                         std::string_view data)
{
    const auto size = [](std::uint8_t stored) { return stored == 0 ? 256 : int{stored}; };
    return {.width = size(view.u8(entry)),
            .height = size(view.u8(entry + 1)),
            .colorCount = view.u8(entry + 2),
            .planes = view.u16(entry + 4),
            .bitCount = view.u16(entry + 6),
            .data = std::string(data)};
}

} // namespace corvella::readers
