/*
 * Decides whether typed ASCII letters spell a name by leading parts of its pinyin syllables and
 * Latin words, and offers this to SQLite as a function. PinyinKey splits a name once into units:
 * Latin words, Han characters with reading sets from readingTable, and barriers. matches walks
 * these units, keeping in Reached the positions of the typed text that can be reached. The SQL
 * callback checks and lowers the typed text with pinyinSearchText and keeps it with the statement,
 * so later rows reuse it.
 */
#include "catalog/pinyin_matching.h"

#include "catalog/pinyin_table.h"
#include "catalog/unicode_matching.h"
#include "common/ascii_case.h"

#include <QChar>

#include <sqlite3.h>

namespace corvella::catalog {

namespace {

std::uint16_t readingSetOf(char32_t codePoint)
{
    const ReadingTable& table = readingTable;
    // A two-level lookup. For U+4E2D the block is 0x4E and the offset 0x2D, so the entry read is
    // page × 256 + 45 of setOfCharacter. A block past pageOfBlock has no readings and gives set 0.
    const std::size_t block = codePoint >> ReadingTable::blockBits;
    if (block >= table.pageOfBlock.size())
        return 0;
    const std::size_t page = table.pageOfBlock[block];
    return table.setOfCharacter[page * ReadingTable::blockSize +
                                (codePoint & (ReadingTable::blockSize - 1))];
}

bool isLatinLetter(char32_t codePoint)
{
    return QChar::isLetter(codePoint) && QChar::script(codePoint) == QChar::Script_Latin;
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    // Encodes by range into one to four bytes; U+00E9, for example, becomes 0xC3 0xA9.
    if (codePoint < 0x80) {
        out += byte(codePoint);
    } else if (codePoint < 0x800) {
        out += byte(0xC0 | (codePoint >> 6));
        out += byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += byte(0xE0 | (codePoint >> 12));
        out += byte(0x80 | ((codePoint >> 6) & 0x3F));
        out += byte(0x80 | (codePoint & 0x3F));
    } else {
        out += byte(0xF0 | (codePoint >> 18));
        out += byte(0x80 | ((codePoint >> 12) & 0x3F));
        out += byte(0x80 | ((codePoint >> 6) & 0x3F));
        out += byte(0x80 | (codePoint & 0x3F));
    }
}

// The positions of the typed text reached after the unit just looked at, each once.
class Reached {
public:
    // One slot for each position from 0 to typedSize, the end of the text included.
    explicit Reached(std::size_t typedSize) : stamp_(typedSize + 1, 0) {}

    void startUnit()
    {
        // Raising the unit number makes every older stamp stale, so no pass over stamp_ is needed.
        // matches calls this before its first add or has, because stamp_ and unit_ both start at
        // 0.
        ++unit_;
        positions_.clear();
    }
    void add(std::size_t position)
    {
        // A position reached twice for one unit, by two spellings or two starts, is kept once.
        if (stamp_[position] == unit_)
            return;
        stamp_[position] = unit_;
        positions_.push_back(position);
    }
    bool has(std::size_t position) const { return stamp_[position] == unit_; }
    const std::vector<std::size_t>& positions() const { return positions_; }

private:
    std::vector<std::size_t> stamp_; // the unit that last reached each position
    std::vector<std::size_t> positions_;
    std::size_t unit_ = 0;
};

} // namespace

std::optional<std::string> pinyinSearchText(std::string_view text)
{
    // "JSQ" gives "jsq"; "js q", "js1", any byte outside ASCII and the empty text give nothing.
    if (text.empty())
        return std::nullopt;
    std::string lower;
    lower.reserve(text.size());
    for (const char c : text) {
        const char folded = common::asciiLower(c);
        if (folded < 'a' || folded > 'z')
            return std::nullopt;
        lower += folded;
    }
    return lower;
}

PinyinKey::PinyinKey(std::string_view name)
{
    bool inWord = false;
    while (!name.empty()) {
        const auto [codePoint, length] = decodeUtf8(name);
        // A byte outside valid UTF-8 passes as punctuation does.
        name.remove_prefix(length == 0 ? 1 : length);
        // Consecutive Latin letters form one word unit. Its case-folded UTF-8 goes into words_,
        // and wordSize counts bytes, not letters.
        if (length > 0 && isLatinLetter(codePoint)) {
            if (!inWord)
                units_.push_back({0, static_cast<std::uint32_t>(words_.size()), 0});
            const auto before = words_.size();
            appendUtf8(words_, QChar::toCaseFolded(codePoint));
            units_.back().wordSize += static_cast<std::uint32_t>(words_.size() - before);
            inWord = true;
            continue;
        }
        // Any other code point ends the word. Digits, blanks and punctuation add no unit, so the
        // words on either side of them stay adjacent units.
        inWord = false;
        if (length == 0)
            continue;
        // A Han character with readings becomes a unit. A letter without readings becomes a
        // barrier, whose empty set 0 gives no spelling, so no run of units crosses it.
        if (const auto readingSet = readingSetOf(codePoint))
            units_.push_back({readingSet, 0, 0});
        else if (QChar::isLetter(codePoint))
            units_.push_back({0, 0, 0}); // a letter nothing typed in pinyin can spell
    }
}

template <typename Visit> void PinyinKey::forEachSpelling(const Unit& unit, Visit&& visit) const
{
    // A word has one spelling, itself; a Han character has one spelling for each syllable in its
    // reading set.
    if (unit.wordSize > 0) {
        visit(std::string_view(words_).substr(unit.wordStart, unit.wordSize));
        return;
    }
    const ReadingTable& table = readingTable;
    for (auto i = table.setStarts[unit.readingSet]; i < table.setStarts[unit.readingSet + 1]; ++i) {
        const auto syllable = table.setSyllables[i];
        const auto start = table.syllableStarts[syllable];
        visit(table.syllableText.substr(start, table.syllableStarts[syllable + 1] - start));
    }
}

bool PinyinKey::matches(std::string_view typed) const
{
    if (typed.empty())
        return false;
    // Walks the units once, keeping every position of the typed text that some run of units
    // ending here can reach; a new run may start at any unit. Cost: units × reached positions.
    Reached reached(typed.size());
    // from is copied before startUnit, which clears the positions it would read. The 0 lets a new
    // run begin at this unit.
    std::vector<std::size_t> from;
    for (const Unit& unit : units_) {
        from.assign(reached.positions().begin(), reached.positions().end());
        from.push_back(0);
        reached.startUnit();
        forEachSpelling(unit, [&](std::string_view spelling) {
            for (const std::size_t start : from) {
                // Every matched prefix of a spelling, at least one letter long, reaches a
                // position, so each unit in a run spells at least one letter. Trace "vsc" on
                // "Visual Studio Code": visual reaches 1, studio from 1 reaches 2, and code from 2
                // reaches 3, the end.
                std::size_t length = 0;
                while (length < spelling.size() && start + length < typed.size() &&
                       spelling[length] == typed[start + length])
                    reached.add(start + ++length);
            }
        });
        // The typed text only has to end at this unit; the units after it do not need to be
        // spelled.
        if (reached.has(typed.size()))
            return true;
    }
    return false;
}

bool pinyinMatches(std::string_view name, std::string_view typed)
{
    // Typed text that is not plain letters matches nothing.
    const auto text = pinyinSearchText(typed);
    return text && PinyinKey(name).matches(*text);
}

namespace {

void deleteText(void* text)
{
    // Frees the typed text kept with a statement.
    delete static_cast<std::string*>(text);
}

std::string_view textOf(sqlite3_value* value)
{
    // A Null value has no text and becomes an empty view. The text is fetched before its size.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return bytes ? std::string_view(bytes, static_cast<std::size_t>(sqlite3_value_bytes(value)))
                 : std::string_view();
}

void pinyinMatchCallback(sqlite3_context* context, int, sqlite3_value** arguments)
{
    // The typed text is the same on every row of a statement: it is checked and lowered once
    // and kept with the statement for the rows after.
    const auto* kept = static_cast<const std::string*>(sqlite3_get_auxdata(context, 1));
    std::optional<std::string> fresh;
    if (!kept)
        fresh = pinyinSearchText(textOf(arguments[1]));
    // An unusable typed text or a Null name gives 0. An unusable text is never kept, so it is
    // checked again on each row.
    if ((!kept && !fresh) || sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    const bool matches = PinyinKey(textOf(arguments[0])).matches(kept ? *kept : *fresh);
    sqlite3_result_int(context, matches ? 1 : 0);
    // Only a freshly made text is kept. SQLite owns it from here and frees it with deleteText.
    if (fresh)
        sqlite3_set_auxdata(context, 1, new std::string(std::move(*fresh)), &deleteText);
}

} // namespace

bool registerPinyinMatching(sqlite3* db)
{
    // Two arguments in UTF-8, marked deterministic because the result depends on the arguments
    // alone.
    return sqlite3_create_function_v2(db, pinyinMatchFunction, 2,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      &pinyinMatchCallback, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace corvella::catalog
