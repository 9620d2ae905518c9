/*
 * Overwrites an index file's body with zeros in place, keeping its header and its size; the first
 * failed write ends the work without a flush.
 */
#include "cleaner/index_file.h"

#include <algorithm>
#include <array>

namespace corvella::cleaner {

void overwriteIndexFile(platform::WritableFile& file)
{
    static constexpr std::array<char, zeroBlockSize> zeros{};
    const long long size = file.size();
    if (size <= indexHeaderSize)
        return;
    for (long long offset = indexHeaderSize; offset < size;) {
        // With a size of 15064, the loop writes 10000 bytes at offset 64, then 5000 at offset
        // 10064.
        const auto length =
            static_cast<std::size_t>(std::min<long long>(zeroBlockSize, size - offset));
        if (!file.writeAt(offset, std::span(zeros).first(length)))
            return;
        offset += static_cast<long long>(length);
    }
    file.flush();
}

} // namespace corvella::cleaner
