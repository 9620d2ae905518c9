/*
 * Tests CategoryBrowser against a catalogue file built by RunFolder: listing a category,
 * searching, launching and deleting the selected entry, and the prompts each action shows. The
 * browser writes rows through the EntryListView interface, either into FakeListView or into a real
 * EntryListWidget in ListViewBrowserTest. Images come from a loader that colourIcon backs, and two
 * callbacks are counted as rearmed and minimised. Prompt answers are queued on a ScriptedPrompter
 * before each call, and launches are recorded by a FakeLauncher.
 */
#include "catalog/catalog.h"
#include "catalog/catalogue_fixture.h"
#include "mainwindow/category_browser.h"
#include "mainwindow/entry_list_widget.h"
#include "platform/testing/fakes.h"

#include <QIcon>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvella::mainwindow {
namespace {

using corvella::testing::Entry;
using corvella::testing::RunFolder;
using platform::MessageAnswer;
using platform::MessageIcon;
using ::testing::ElementsAre;

struct Item {
    std::string caption;
    int imageIndex;
    bool operator==(const Item&) const = default;
};

// Records what the browser does to the list. selected is -1 when nothing is selected, and
// itemCaption uses at(), so a bad index throws.
class FakeListView final : public EntryListView {
public:
    void removeAllItems() override { items.clear(); }
    void appendItem(const std::string& caption, int imageIndex) override
    {
        items.push_back({caption, imageIndex});
    }
    int selectedIndex() const override { return selected; }
    std::string itemCaption(int index) const override { return items.at(index).caption; }
    void removeItem(int index) override { items.erase(items.begin() + index); }

    std::vector<Item> items;
    int selected = -1;
};

// Icons are images filled with a colour named by the icon path; "missing" gives none.
QImage colourIcon(const std::string& path)
{
    // Builds a 32-pixel square filled with the colour QColor parses from the path, so "red" reads
    // back as #ff0000; the empty path and "missing" give a null image.
    if (path.empty() || path == "missing")
        return {};
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(QString::fromStdString(path)));
    return image;
}

class CategoryBrowserTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so recordset and browser already hold the
    // connection, which is only connected here in the body after the browser exists.
    CategoryBrowserTest() : run(defaultEntries())
    {
        connection.connect(run.menuPath(), RunFolder::password);
    }

    static std::vector<Entry> defaultEntries()
    {
        // Seven rows in three categories. 无地址 has no address and so is stored as a program, the
        // two 游戏休闲 names differ only in letter case, and the icon paths cover a colour, "missing"
        // and the empty path.
        return {
            {"常用工具", "终端", "xterm -fg white", "red", ""},
            {"常用工具", "时钟", "xclock", "missing", ""},
            {"常用工具", "计算器", "xcalc", "blue", ""},
            {"网站收藏", "Debian", "", "green", "https://www.debian.org/"},
            {"网站收藏", "无地址", "", "green", ""},
            {"游戏休闲", "Xeyes", "xeyes", "", ""},
            {"游戏休闲", "xEYES", "xeyes -geometry 50x50", "", ""},
        };
    }

    std::vector<std::string> captions() const
    {
        std::vector<std::string> result;
        for (const auto& item : view.items)
            result.push_back(item.caption);
        return result;
    }

    void select(const std::string& caption)
    {
        // Picks the last row with that caption and leaves the selection unchanged when none
        // matches, so callers reset selected first.
        for (std::size_t i = 0; i < view.items.size(); ++i)
            if (view.items[i].caption == caption)
                view.selected = static_cast<int>(i);
    }

    RunFolder run;
    catalog::Connection connection;
    platform::testing::ScriptedPrompter prompter;
    platform::testing::FakeLauncher launcher;
    catalog::Recordset recordset{connection};
    MainState state;
    FakeListView view;
    int minimised = 0;
    int rearmed = 0;
    // The third argument holds the image loader, then the callback counted by rearmed (called once
    // per listing) and then the one counted by minimised (called once per launch).
    CategoryBrowser browser{state,    recordset,
                            view,     prompter,
                            launcher, {colourIcon, [this] { ++rearmed; }, [this] { ++minimised; }}};
};

TEST_F(CategoryBrowserTest, ACategoryListsItsEntriesAndBecomesCurrent)
{
    browser.showCategory("常用工具");
    EXPECT_EQ(state.currentCategory, "常用工具");
    EXPECT_THAT(captions(), ElementsAre("终端", "时钟", "计算器"));
    EXPECT_EQ(rearmed, 1);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_FALSE(recordset.isOpen());

    browser.showCategory("股票证券");
    EXPECT_TRUE(view.items.empty());
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(CategoryBrowserTest, AnEntryWithoutIconShowsTheImageAppendedBeforeIt)
{
    browser.showCategory("常用工具");
    ASSERT_EQ(view.items.size(), 3u);
    const auto colourOf = [&](const Item& item) {
        return state.iconImages.at(item.imageIndex).pixelColor(0, 0).name().toStdString();
    };
    EXPECT_EQ(colourOf(view.items[0]), "#ff0000");
    // The second entry's missing icon adds no image; it shares the index of the image appended
    // before it.
    EXPECT_EQ(view.items[1].imageIndex, view.items[0].imageIndex);
    EXPECT_EQ(colourOf(view.items[2]), "#0000ff");

    // Listed again, the first entry of a listing borrows the newest image of the last one.
    browser.showCategory("游戏休闲");
    ASSERT_EQ(view.items.size(), 2u);
    // Both 游戏休闲 entries have an empty icon path, so each takes the blue image the earlier listing
    // appended last.
    EXPECT_EQ(colourOf(view.items[0]), "#0000ff");
    EXPECT_EQ(colourOf(view.items[1]), "#0000ff");
}

// The list view reads a listing's icons as it shows rows: in row order and no further than the
// rows asked for, each row showing what reading them all first would have shown it.
class ListViewBrowserTest : public CategoryBrowserTest {
protected:
    std::string colourShownAt(int row) const
    {
        const QIcon icon = list.model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        return icon.isNull() ? "none"
                             : icon.pixmap(32).toImage().pixelColor(0, 0).name().toStdString();
    }

    std::vector<std::string> read;
    MainState listState;
    EntryListWidget list{listState.iconImages, nullptr};
    // Its loader records each path it is asked for, so the tests can see which images were read
    // and in what order; the other two callbacks are left empty.
    CategoryBrowser listBrowser{listState,
                                recordset,
                                list,
                                prompter,
                                launcher,
                                {[this](const std::string& path) {
                                     read.push_back(path);
                                     return colourIcon(path);
                                 },
                                 {},
                                 {}}};
};

TEST_F(ListViewBrowserTest, IconsAreReadInRowOrderAsFarAsTheRowsShown)
{
    listBrowser.showCategory("常用工具");
    EXPECT_TRUE(read.empty()) << "nothing shown yet";
    const struct {
        int row;
        const char* colour;
        std::vector<std::string> readSoFar;
    } asked[] = {
        {1, "#ff0000", {"red", "missing"}}, // no icon: the image read before it
        {0, "#ff0000", {"red", "missing"}},
        {2, "#0000ff", {"red", "missing", "blue"}},
        {1, "#ff0000", {"red", "missing", "blue"}},
    };
    // Asking for row 1 reads rows 0 and 1 and shows red, borrowed past the missing icon. Row 0
    // then reads nothing new, row 2 adds only blue, and asking for row 1 again reads nothing.
    for (const auto& a : asked) {
        EXPECT_EQ(colourShownAt(a.row), a.colour) << "row " << a.row;
        EXPECT_EQ(read, a.readSoFar) << "after row " << a.row;
    }
}

TEST_F(ListViewBrowserTest, WhatComesNextFindsTheLastListingReadToItsEnd)
{
    listBrowser.showCategory("常用工具");
    // Adding a placeholder first reads the rest of the listing to its end and then the
    // placeholder's own path; its missing icon makes it show the listing's last image, blue.
    listBrowser.addPlaceholder("missing");
    EXPECT_THAT(read, ElementsAre("red", "missing", "blue", "missing"));
    EXPECT_EQ(colourShownAt(3), "#0000ff") << "the placeholder shows the listing's last image";

    listBrowser.showCategory("常用工具");
    read.clear();
    // The second 常用工具 listing was never shown, so listing entries with no icon path reads it to
    // its end to find the image they borrow; empty paths are never passed to the loader.
    listBrowser.showCategory("游戏休闲"); // entries without an icon path
    EXPECT_THAT(read, ElementsAre("red", "missing", "blue"));
    EXPECT_EQ(colourShownAt(0), "#0000ff");
    EXPECT_EQ(colourShownAt(1), "#0000ff");
}

TEST(CategoryBrowserFirstListing, AnEntryWithoutIconBeforeAnyImageShowsNone)
{
    RunFolder run({{"常用工具", "无图标", "true", "missing", ""}});
    catalog::Connection connection;
    connection.connect(run.menuPath(), RunFolder::password);
    platform::testing::ScriptedPrompter prompter;
    platform::testing::FakeLauncher launcher;
    catalog::Recordset recordset(connection);
    MainState state;
    FakeListView view;
    CategoryBrowser browser(state, recordset, view, prompter, launcher, {colourIcon, {}, {}});

    browser.showCategory("常用工具");
    // With no image appended yet, an entry with a missing icon gets image index -1.
    EXPECT_EQ(view.items, (std::vector<Item>{{"无图标", -1}}));
}

TEST_F(CategoryBrowserTest, DoubleClickRunsByTheRuleOfTheCurrentCategory)
{
    const struct {
        const char* category;
        const char* selected; // "" : nothing selected
        const char* commandLine;
    } cases[] = {
        {"常用工具", "终端", "xterm -fg white"},
        {"常用工具", "", ""},
        {"网站收藏", "Debian", "explorer https://www.debian.org/"},
        {"网站收藏", "无地址", "explorer "},
        {"网站收藏", "", "explorer "},
        {"游戏休闲", "xEYES", "xeyes"}, // a name lookup ignores case: the first row wins
    };
    for (const auto& c : cases) {
        browser.showCategory(c.category);
        // Reset because select keeps the old selection when nothing matches, and "" matches no
        // caption.
        view.selected = -1;
        select(c.selected);
        launcher.runs.clear();
        const int minimisedBefore = minimised;

        browser.launchSelected();
        // A program category runs the entry's path, and a website category runs "explorer "
        // followed by the address, even when the address or the selection is empty. Every launch
        // calls the minimise callback once.
        EXPECT_THAT(launcher.runs, ElementsAre(c.commandLine)) << c.category << "/" << c.selected;
        EXPECT_EQ(minimised, minimisedBefore + 1);
        EXPECT_FALSE(recordset.isOpen());
    }
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(CategoryBrowserTest, AWebsiteFoundBySearchInAProgramCategoryRunsItsEmptyPath)
{
    browser.showCategory("常用工具");
    browser.search("Deb");
    EXPECT_EQ(state.currentCategory, "常用工具");
    select("Debian");
    browser.launchSelected();
    // The launch rule follows the current category, which search leaves unchanged, so the website
    // is run as a program and its empty path is launched.
    EXPECT_THAT(launcher.runs, ElementsAre(""));
}

TEST_F(CategoryBrowserTest, SearchMatchesPartsOfNamesAcrossCategories)
{
    const struct {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {"终端", "时钟", "计算器", "Debian", "无地址", "Xeyes", "xEYES"}},
        {"eye", {"Xeyes", "xEYES"}},
        {"时", {"时钟"}},
        {"_eb", {"Debian"}},
        {"%地%", {"无地址"}},
        {"it's", {}},
    };
    // Matching ignores letter case, and "_" and "%" act as wildcards: "_eb" matches a name whose
    // second and third letters are "eb". A quote in the text finds nothing and shows no prompt,
    // and the empty text lists every row in table order.
    for (const auto& c : cases) {
        browser.search(c.text);
        EXPECT_EQ(captions(), c.expected) << c.text;
    }
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(CategoryBrowserTest, DeleteAsksFirstAndRemovesEveryEntryOfThatName)
{
    browser.showCategory("游戏休闲");

    browser.deleteSelected();
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "请选择要删除的目标");
    EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::Warning);

    select("Xeyes");
    prompter.clear();
    prompter.answerNext(MessageAnswer::Cancel);
    browser.deleteSelected();
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "确定要删除 Xeyes 吗 ?");
    EXPECT_EQ(prompter.shown()[0].buttons, platform::MessageButtons::OkCancel);
    EXPECT_EQ(run.rows().size(), 7u);

    prompter.answerNext(MessageAnswer::Ok);
    // Ok deletes every row named Xeyes in any letter case, so seven rows become five, but only the
    // selected row leaves the list.
    browser.deleteSelected();
    EXPECT_THAT(captions(), ElementsAre("xEYES")); // the list is not filled again
    EXPECT_EQ(run.rows().size(), 5u);
    EXPECT_FALSE(recordset.isOpen());
}

TEST_F(CategoryBrowserTest, AListingThatCannotBeReadSaysSoAfterTheStoreError)
{
    browser.showCategory("常用工具");
    // Renaming the table through a raw statement makes every later listing query fail.
    ASSERT_TRUE(recordset.open({"alter table tovik rename to elsewhere", {}}));

    for (const auto& list : {std::function<void()>([&] { browser.showCategory("网站收藏"); }),
                             std::function<void()>([&] { browser.search("x"); })}) {
        prompter.clear();
        list();
        // Each failure shows the store's own message with no icon, then the error prompt, and
        // leaves the list empty; the category stays recorded as current even though its listing
        // failed.
        ASSERT_EQ(prompter.shown().size(), 2u);
        EXPECT_NE(prompter.shown()[0].text.find("tovik"), std::string::npos); // the store's text
        EXPECT_EQ(prompter.shown()[0].title, "信息：");
        EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::None);
        EXPECT_EQ(prompter.shown()[1].text, "查询失败!");
        EXPECT_EQ(prompter.shown()[1].icon, MessageIcon::Error);
        EXPECT_TRUE(view.items.empty());
    }
    EXPECT_EQ(state.currentCategory, "网站收藏");
}

TEST_F(CategoryBrowserTest, ARefusedDeleteSaysSoAndKeepsTheList)
{
    // A trigger makes the store refuse every delete with its own message.
    ASSERT_TRUE(recordset.open({"create trigger keep before delete on tovik "
                                "begin select raise(abort, 'entries are kept'); end",
                                {}}));
    browser.showCategory("常用工具");
    select("时钟");
    prompter.answerNext(MessageAnswer::Ok);
    browser.deleteSelected();

    // The refusal's text follows the question, then comes the error prompt; the list and all seven
    // rows stay as they were.
    EXPECT_THAT(prompter.texts(),
                ElementsAre("确定要删除 时钟 吗 ?", "entries are kept", "数据删除失败!"));
    EXPECT_EQ(prompter.shown()[2].icon, MessageIcon::Error);
    EXPECT_THAT(captions(), ElementsAre("终端", "时钟", "计算器"));
    EXPECT_EQ(run.rows().size(), 7u);
}

TEST_F(CategoryBrowserTest, ANameWithQuotesIsListedLaunchedAndDeletedLikeAnyOther)
{
    // The name mixes quotes, wildcard characters and statement separators, and listing, launching
    // and deleting must treat it as plain text.
    const std::string name = "it's \"quoted\" %_ '; drop table tovik; --";
    catalog::Catalog(recordset).addWebsite({.category = "网站收藏",
                                            .name = name,
                                            .iconPath = "green",
                                            .address = "https://x.example/?a='1'"});
    recordset.close();

    browser.showCategory("网站收藏");
    select(name);
    browser.launchSelected();
    EXPECT_THAT(launcher.runs, ElementsAre("explorer https://x.example/?a='1'"));

    prompter.answerNext(MessageAnswer::Ok);
    browser.deleteSelected();
    // The added row is gone again, leaving seven, and no error prompt follows the question.
    EXPECT_EQ(run.rows().size(), 7u);
    EXPECT_EQ(prompter.shown().size(), 1u); // the question only
}

} // namespace
} // namespace corvella::mainwindow
