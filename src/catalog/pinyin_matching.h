#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace corvella::catalog {

// The function that statements call as pinyin_match(name, typed text).
inline constexpr const char* pinyinMatchFunction = "pinyin_match";

// The typed text in lower case when the pinyin search takes it: one or more ASCII letters and
// nothing else. Any other text is searched by name alone.
std::optional<std::string> pinyinSearchText(std::string_view text);

// What the pinyin search compares a name with, worked out once per name: the name's Han
// characters and Latin words in order, each with every way it may be spelt. Characters without
// a reading and letters of other scripts stand between them; digits, blanks and punctuation are
// passed over.
class PinyinKey {
public:
    explicit PinyinKey(std::string_view name);

    // `typed` (lower-case ASCII letters, as pinyinSearchText gives) spells consecutive units of
    // the name from any of them on, each by a leading part of one of its spellings: "jsq",
    // "jisuanqi", "jisuan" and "jsuanq" all spell 计算器, "vsc" spells "Visual Studio Code".
    bool matches(std::string_view typed) const;

private:
    struct Unit {
        std::uint16_t readingSet; // a Han character's readings; 0 for a word or a barrier
        std::uint32_t wordStart;  // a Latin word, case folded, in words_
        std::uint32_t wordSize;   // 0 for a Han character or a barrier
    };

    template <typename Visit> void forEachSpelling(const Unit& unit, Visit&& visit) const;

    std::string words_;
    std::vector<Unit> units_;
};

// Whether `typed` spells the name in the way PinyinKey::matches says; `typed` in any case.
bool pinyinMatches(std::string_view name, std::string_view typed);

// Makes pinyin_match(name, text) known to the connection: 1 when the text is plain letters that
// spell the name, else 0.
bool registerPinyinMatching(sqlite3* db);

} // namespace corvella::catalog
