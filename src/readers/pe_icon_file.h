#pragma once

#include "readers/icon_group.h"
#include "readers/pe_headers.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvella::readers {

// A PE file too large to hold, cut down to what its icons are read from: its headers, then the
// raw bytes of the section holding its resource table, with the section table changed to say
// so. The other sections keep their addresses but lose their bytes. Nothing when the headers are
// damaged, there is no resource table, or either part holds more than maxIconSourceBytes.
std::optional<std::string> compactPeForIcons(std::uint64_t fileSize, const ReadRange& read);

// The first icon group of a PE file on disk of any size: a file up to maxIconSourceBytes is read
// whole, a larger one only as far as compactPeForIcons needs.
std::optional<IconGroup> readPeIconGroupFile(const std::string& path);

} // namespace corvella::readers
