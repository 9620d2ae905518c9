// Letter case and wildcards as the engine sees them on a real connection: the connection's
// like() and the collation that equality in every statement uses.
#include "catalog/catalogue_fixture.h"
#include "catalog/unicode_matching.h"

namespace corvella::catalog::testing {
namespace {

struct LikeCase {
    std::string pattern;
    std::string text;
    bool matches;
};

class LikeTest : public CatalogTest {
protected:
    std::string like(const LikeCase& c)
    {
        EXPECT_TRUE(recordset.open({"select ? like ? as matched", {c.text, c.pattern}}));
        return recordset.readField("matched");
    }
};

TEST_F(LikeTest, IgnoresCaseForEveryLetterAndKeepsWildcards)
{
    const std::string longName(10000, 'a');
    const std::vector<LikeCase> cases = {
        {"abc", "ABC", true},
        {"ärger", "ÄRGER", true},
        {"σίσυφος", "ΣΊΣΥΦΟΣ", true},
        {"σίσυφοσ", "σίσυφος", true}, // final sigma folds like the others
        {"k", "\u212A", true},        // Kelvin sign
        {"abc", "abd", false},
        {"ä", "a", false},
        {"a_c", "aäc", true}, // one character, however many bytes
        {"a__c", "aäc", false},
        {"_", "", false},
        {"", "", true},
        {"", "x", false},
        {"%", "", true},
        {"a%", "abc", true},
        {"%c", "abc", true},
        {"%b%", "abc", true},
        {"a%b%c", "aXbYc", true},
        {"a%b%c", "acb", false},
        {"a%a", "a", false},
        {"%%%", "x", true},
        {"100%", "100% sure", true},
        {"\xff", "\xff", true}, // stray bytes stand for themselves
        {"\xff", "\xfe", false},
        {"_", "\xc3", true}, // a cut-off sequence is one character
        {"%" + longName + "%", "x" + longName + "x", true},
        {"%" + std::string(5000, 'a') + "b%", longName, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(like(c), c.matches ? "1" : "0") << c.pattern << " / " << c.text;
}

TEST_F(LikeTest, ManyWildcardsOnALongNameFinishWithoutBacktracking)
{
    std::string pattern = "%";
    for (int i = 0; i < 2000; ++i)
        pattern += "a%";
    EXPECT_EQ(like({pattern + "b", std::string(10000, 'a'), false}), "0");
    EXPECT_EQ(like({pattern, std::string(10000, 'a'), true}), "1");
}

TEST_F(LikeTest, NullMatchesNothing)
{
    ASSERT_TRUE(recordset.open({"select null like '%' as matched", {}}));
    EXPECT_EQ(recordset.readField("matched"), "");
}

struct EqualityCase {
    std::string stored;
    std::string asked;
    bool found;
};

class EqualityTest : public CatalogTest {
protected:
    std::vector<MenuEntry> initialEntries() const override { return {}; }
};

TEST_F(EqualityTest, NamesAndCategoriesAreEqualIgnoringCaseOfEveryLetter)
{
    const std::vector<EqualityCase> cases = {
        {"Editor", "eDITOR", true}, {"Äpfel", "äPFEL", true},     {"ΣΟΦΊΑ", "σοφία", true},
        {"Äpfel", "Apfel", false},  {"Editor", "Editor ", false}, {"a\xff", "A\xff", true},
        {"a\xff", "a\xfe", false},  {"终端", "终端", true},       {"终端", "终", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored + " / " + c.asked);
        ASSERT_TRUE(addMenuEntry(file, password, program(c.stored, c.stored)));
        EXPECT_EQ(column(nameLookup(c.asked)).size(), c.found ? 1u : 0u);
        EXPECT_EQ(column(categoryListing(c.asked)).size(), c.found ? 1u : 0u);
        ASSERT_TRUE(recordset.open(nameDelete(c.stored)));
    }
}

// Sorting by the collation must agree with its equality: folded characters in order, a text
// before any longer text it begins, stray bytes after every real character.
TEST(CaseIgnoringOrder, OrdersByFoldedCharacters)
{
    const struct {
        std::string left;
        std::string right;
        int order;
    } cases[] = {
        {"", "", 0},       {"", "a", -1},         {"abc", "ABC", 0},       {"ab", "ABC", -1},
        {"abd", "ABC", 1}, {"Äpfel", "äpfel", 0}, {"Apfel", "Äpfel", -1},  {"终", "终端", -1},
        {"终端", "终", 1}, {"\xff", "\xfe", 1},   {"\xc3", "\xc3\x84", 1}, {"z", "\xff", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left + " / " + c.right);
        EXPECT_EQ(compareIgnoringCase(c.left, c.right), c.order);
        EXPECT_EQ(compareIgnoringCase(c.right, c.left), -c.order);
    }
}

} // namespace
} // namespace corvella::catalog::testing
