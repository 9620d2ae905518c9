// Finding entries by the pinyin of their names: what a typed text spells, and the search
// statement that puts those entries after the name matches.
#include "catalog/catalogue_fixture.h"
#include "catalog/pinyin_matching.h"

namespace corvella::catalog::testing {
namespace {

struct SpellingCase {
    std::string name;
    std::string typed;
    bool matches;
};

TEST(PinyinMatching, TypedLettersSpellNamesByInitialsWholeSyllablesAndWords)
{
    const std::vector<SpellingCase> cases = {
        // initials, whole pinyin, a leading part, and any mix of them
        {"计算器", "jsq", true},
        {"计算器", "JSQ", true},
        {"计算器", "jisuanqi", true},
        {"计算器", "jisu", true},
        {"计算器", "jsuanq", true},
        {"计算器", "sq", true}, // from any character on, as the name search finds any part
        {"常用网站", "wz", true},
        {"计算器", "jq", false},  // characters are consecutive
        {"计算器", "qsj", false}, // and in order
        {"计算器", "jsqa", false},
        {"计算器", "jisuanqii", false},
        {"计算器", "isuan", false}, // a syllable is spelt from its start
        // every reading of a polyphonic character, and ü typed as v or u
        {"银行", "yh", true},
        {"银行", "yinhang", true},
        {"银行", "yinxing", true},
        {"音乐", "yy", true},
        {"音乐", "yinle", true},
        {"重庆", "cq", true},
        {"重庆", "zhongqing", true},
        {"长城", "changcheng", true},
        {"长城", "zc", true},
        {"绿色", "lvse", true},
        {"绿色", "luse", true},
        {"女", "nv", true},
        // Latin words by their initials, whole or a leading part; digits and blanks pass
        {"Visual Studio Code", "vsc", true},
        {"Visual Studio Code", "code", true},
        {"Visual Studio Code", "vscode", true},
        {"Visual Studio Code", "visualstudiocode", true},
        {"Visual Studio Code", "vc", false},
        {"Visual Studio Code", "isual", false},
        {"腾讯QQ", "txqq", true},
        {"腾讯QQ", "tengxunq", true},
        {"QQ音乐", "qqyy", true},
        {"QQ2024 音乐", "qqyy", true},
        {"360安全卫士", "aqws", true},
        {"WinRAR 5.0 中文版", "wzwb", true},
        {"7-Zip", "z", true},
        {"Café", "caf", true},
        {"Café", "cafe", false},
        // letters of other scripts stand between characters
        {"计算メモ器", "jsq", false},
        {"计算メモ器", "js", true},
        {"计Σ算", "js", false},
        {"计 算", "js", true},
        // texts that are not plain ASCII letters are never taken as pinyin
        {"计算器", "", false},
        {"计算器", "j s", false},
        {"计算器", "j%", false},
        {"计算器", "j_q", false},
        {"计算器", "jsq1", false},
        {"计算器", "ｊｓｑ", false},
        {"", "a", false},
        {"!!!", "a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pinyinMatches(c.name, c.typed), c.matches) << c.name << " / " << c.typed;
}

TEST(PinyinMatching, TenKilobyteNamesAndTextsAreMatchedInFull)
{
    std::string han;
    for (int i = 0; i < 3400; ++i)
        han += "阿";
    const std::string latin(10000, 'a');
    const std::vector<SpellingCase> cases = {
        {han + "计算器", "jsq", true},
        {"计算器" + han, "jsq", true},
        {han, "jsq", false},
        {han, std::string(3400, 'a'), true},
        {han, std::string(3401, 'a'), false},
        {latin + " b", "ab", true},
        {latin + " b", latin + "b", true},
        {latin, latin + "a", false},
        {"计算器", latin, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pinyinMatches(c.name, c.typed), c.matches)
            << c.name.substr(0, 12) << " / " << c.typed.substr(0, 12);
}

class PinyinSearchTest : public CatalogTest {
protected:
    std::vector<MenuEntry> initialEntries() const override
    {
        return {
            program("常用工具", "计算器"),     program("常用工具", "JSQ 工具"),
            program("办公学习", "科学计算器"), program("常用工具", "终端"),
            program("辅助工具", "jsq-notes"),  program("音乐聊天", "QQ音乐"),
            program("常用工具", "50% 计算"),
        };
    }
};

TEST_F(PinyinSearchTest, NameMatchesComeFirstThenPinyinMatchesEachInCatalogueOrder)
{
    using Names = std::vector<std::string>;
    const std::vector<std::pair<std::string, Names>> cases = {
        {"jsq", {"JSQ 工具", "jsq-notes", "计算器", "科学计算器"}},
        {"JsQ", {"JSQ 工具", "jsq-notes", "计算器", "科学计算器"}},
        {"qq", {"QQ音乐"}}, // matched both ways, listed once
        {"js", {"JSQ 工具", "jsq-notes", "计算器", "科学计算器", "50% 计算"}},
        {"zd", {"终端"}},
        {"xyz", {}},
    };
    for (const auto& [text, names] : cases)
        EXPECT_EQ(column(entrySearch(text)), names) << text;
}

TEST_F(PinyinSearchTest, AnyTextButPlainLettersIsTheNameSearchAsBefore)
{
    for (const std::string text : {"", "%", "_", "50%", "j_q", "计算", "jsq ", "j s q", "jsq1"}) {
        EXPECT_EQ(entrySearch(text), nameSearch(text)) << text;
        EXPECT_EQ(column(entrySearch(text)), column(nameSearch(text))) << text;
    }
    EXPECT_EQ(column(entrySearch("%")).size(), initialEntries().size());
}

} // namespace
} // namespace corvella::catalog::testing
