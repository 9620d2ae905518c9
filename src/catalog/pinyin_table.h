#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace corvella::catalog {

// The Mandarin readings of Han characters, without tones, made at build time from Unicode's
// Han database (make_pinyin_table.py).
struct ReadingTable {
    // Every syllable, run together; syllable k is [syllableStarts[k], syllableStarts[k + 1]).
    std::string_view syllableText;
    std::span<const std::uint16_t> syllableStarts;
    // Reading set s holds the syllables setSyllables[setStarts[s] .. setStarts[s + 1]); set 0
    // is empty.
    std::span<const std::uint16_t> setStarts;
    std::span<const std::uint16_t> setSyllables;
    // The reading set of code point c: setOfCharacter[pageOfBlock[c >> blockBits] *
    // blockSize + (c & (blockSize - 1))]; blocks past the end hold no readings.
    std::span<const std::uint16_t> pageOfBlock;
    std::span<const std::uint16_t> setOfCharacter;

    static constexpr int blockBits = 8;
    static constexpr char32_t blockSize = char32_t{1} << blockBits;
};

extern const ReadingTable readingTable;

} // namespace corvella::catalog
