/*
 * Checks overwriteIndexFile against an in-memory WritableFile that logs the offset and length of
 * each write and whether flush was called.
 */
#include "cleaner/index_file.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace corvella::cleaner {
namespace {

// An index file in memory that keeps the writes it was given.
class MemoryFile final : public platform::WritableFile {
public:
    explicit MemoryFile(std::string bytes) : bytes(std::move(bytes)) {}

    long long size() override { return static_cast<long long>(bytes.size()); }
    bool writeAt(long long offset, std::span<const char> data) override
    {
        writes.emplace_back(offset, data.size());
        // replace with the same count overwrites in place, so the size only changes if a write
        // runs past the end.
        bytes.replace(static_cast<std::size_t>(offset), data.size(), data.data(), data.size());
        return true;
    }
    bool flush() override
    {
        flushed = true;
        return true;
    }

    std::string bytes;
    std::vector<std::pair<long long, std::size_t>> writes;
    bool flushed = false;
};

// The first 64 bytes are kept and the rest is zeroed in writes of at most 10,000 bytes. For
// example, 25000 bytes leave 24936 after the header, written as 10000, 10000 and 4936. A file of
// 64 bytes or fewer gets no write and no flush.
TEST(IndexFile, ZerosFollowTheHeaderInBlocksAndTheSizeStays)
{
    const struct {
        std::size_t size;
        std::vector<std::pair<long long, std::size_t>> writes;
    } cases[] = {
        {0, {}},
        {10, {}},
        {64, {}},
        {65, {{64, 1}}},
        {10064, {{64, 10000}}},
        {10065, {{64, 10000}, {10064, 1}}},
        {25000, {{64, 10000}, {10064, 10000}, {20064, 4936}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::string original;
        for (std::size_t i = 0; i < c.size; ++i)
            original += static_cast<char>('a' + i % 26);
        MemoryFile file(original);

        overwriteIndexFile(file);

        const auto header = std::min<std::size_t>(c.size, 64);
        EXPECT_EQ(file.bytes.size(), c.size);
        EXPECT_EQ(file.bytes.substr(0, header), original.substr(0, header));
        EXPECT_EQ(file.bytes.substr(header), std::string(c.size - header, '\0'));
        EXPECT_EQ(file.writes, c.writes);
        EXPECT_EQ(file.flushed, c.size > 64);
    }
}

} // namespace
} // namespace corvella::cleaner
