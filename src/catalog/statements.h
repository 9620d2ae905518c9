#pragma once

#include <string>
#include <vector>

namespace corvella::catalog {

inline constexpr const char* tableName = "tovik";
inline constexpr const char* websiteCategory = "网站收藏";

namespace column {
inline constexpr const char* category = "类型";
inline constexpr const char* name = "名称";
inline constexpr const char* path = "路径";
inline constexpr const char* iconPath = "图标路径";
inline constexpr const char* address = "网站地址";
} // namespace column

// A statement as the product issues it: SQL text with ?-placeholders and the values that go
// into them, so no value can change what the statement does.
struct Statement {
    std::string sql;
    std::vector<std::string> values;

    bool operator==(const Statement&) const = default;
};

Statement categoryListing(const std::string& category);
// The lower-case form: same rows, kept as its own statement because callers name it.
Statement categoryListingLower(const std::string& category);
Statement nameLookup(const std::string& name);
// "%" and "_" in the text stay wildcards; an empty text matches every entry.
Statement nameSearch(const std::string& text);
// The search box's statement: the name search; for a text of plain ASCII letters also the
// entries whose name's pinyin it spells (pinyin_matching.h), after the name matches, each part
// in catalogue order.
Statement entrySearch(const std::string& text);
Statement programInsert(const std::string& category, const std::string& name,
                        const std::string& path, const std::string& iconPath);
Statement nameDelete(const std::string& name);

} // namespace corvella::catalog
