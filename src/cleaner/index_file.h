#pragma once

#include "platform/file_tree.h"

#include <cstddef>

namespace corvella::cleaner {

// The browser's index files begin with a header that is left as it is.
inline constexpr long long indexHeaderSize = 64;
inline constexpr std::size_t zeroBlockSize = 10000;

// Writes zeros over everything after the header, a block at a time, and waits until they are
// on the disk; the size stays. A file no longer than the header is left as it is.
void overwriteIndexFile(platform::WritableFile& file);

} // namespace corvella::cleaner
