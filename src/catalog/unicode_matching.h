#pragma once

#include <cstddef>
#include <string_view>

struct sqlite3;

namespace corvella::catalog {

// The collation that statements name for equality of names and categories.
inline constexpr const char* caseIgnoringCollation = "casefold";

struct DecodedCharacter {
    char32_t codePoint;
    std::size_t length; // 0: the first byte does not start a valid sequence
};
// The first character of a non-empty UTF-8 text.
DecodedCharacter decodeUtf8(std::string_view text);

// Both ignore letter case for every letter (Unicode simple case folding), not only for A to Z.
// Texts are UTF-8; a byte that is not part of a valid sequence stands for itself.
int compareIgnoringCase(std::string_view left, std::string_view right);
// "%" matches any run of characters, "_" exactly one character; there is no escape.
bool likeIgnoringCase(std::string_view pattern, std::string_view text);

// Installs the collation and replaces the engine's two-argument like() on the connection.
bool registerCaseIgnoringMatching(sqlite3* db);

} // namespace corvella::catalog
