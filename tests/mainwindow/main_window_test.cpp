/*
 * Drives the launcher's main window end to end: starting it up, laying out its controls, filling
 * the list by category and search, launching entries, deleting them, and handling keys, focus and
 * the context menu. Each test builds the window through the LauncherTest fixture, which fakes the
 * system services. Tests then check what those fakes recorded: prompter.shown() for each message
 * box, launcher.runs for each command started, and run.rows() for the catalogue's content.
 * Selection is set through ListedItem, and events are sent to the list's viewport because that is
 * where item rectangles are measured.
 */
#include "catalog/catalog.h"
#include "catalog/catalogue_fixture.h"
#include "catalog/menu_file.h"
#include "common/settings.h"
#include "mainwindow/category_browser.h"
#include "mainwindow/launcher_fixture.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_names.h"
#include "platform/testing/fakes.h"
#include "support/find_widget.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvella::mainwindow {
namespace {

namespace name = mainWindowName;

using corvella::testing::findNamed;
using corvella::testing::RunFolder;
using platform::MessageIcon;
using ::testing::ElementsAre;

using MainWindowTest = corvella::testing::LauncherTest;

TEST_F(MainWindowTest, StartListsTheFirstCategory)
{
    const auto outcome = makeWindow().start();
    // With the default entries the first category holds two entries, and the manifest is requested
    // once during start-up.
    EXPECT_TRUE(outcome.running);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(window->state().currentCategory, "常用工具");
    EXPECT_THAT(captions(), ElementsAre("终端", "时钟"));
    EXPECT_THAT(http.requested, ElementsAre(settings.manifestUrl));
}

TEST_F(MainWindowTest, ASecondProcessOfTheSameExactNameEndsTheStart)
{
    // The instance check compares names exactly. A second identical name stops the start, while a
    // name that differs only in case, or one ending in an extension, does not.
    const struct {
        std::vector<std::string> running;
        bool starts;
    } cases[] = {
        {{"Corvella"}, true},
        {{"Corvella", "Corvella"}, false},
        {{"Corvella", "corvella", "CORVELLA"}, true},
        {{"Corvella", "Corvella.exe"}, true},
    };
    for (const auto& c : cases) {
        processes.names = c.running;
        // Each case clears the prompts so that it counts only its own; makeWindow() replaces the
        // window left by the case before.
        prompter.clear();
        const auto outcome = makeWindow().start();
        EXPECT_EQ(outcome.running, c.starts);
        if (c.starts) {
            EXPECT_TRUE(prompter.shown().empty());
            continue;
        }
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.shown()[0].text, "程序已经运行");
        EXPECT_EQ(prompter.shown()[0].title, "信息：");
        EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::None);
    }
}

TEST_F(MainWindowTest, ACatalogueThatCannotBeConnectedEndsTheStart)
{
    const auto expectConnectFailure = [&](const char* what) {
        prompter.clear();
        const auto outcome = makeWindow().start();
        EXPECT_FALSE(outcome.running) << what;
        EXPECT_NE(outcome.exitCode, 0) << what;
        ASSERT_EQ(prompter.shown().size(), 1u) << what;
        EXPECT_EQ(prompter.shown()[0].text, "数据库连接失败！");
        EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::Error);
    };
    // The catalogue fails to connect in three ways: a wrong password, a text file in its place,
    // and no file at all. Each ends with a non-zero exit code and exactly one error prompt.
    settings.catalogPassword = "wrong";
    expectConnectFailure("wrong password");
    settings.catalogPassword = RunFolder::password;
    run.folder.write("menu", "not a catalogue, just text\n");
    expectConnectFailure("text file");
    std::filesystem::remove(run.menuPath());
    expectConnectFailure("missing file");
    // The failed connection did not create the missing file.
    EXPECT_FALSE(std::filesystem::exists(run.menuPath()));
}

TEST_F(MainWindowTest, TheInstanceCheckComesBeforeTheCatalogue)
{
    // Both failures are set up, but only the instance prompt appears, which shows the instance
    // check runs before the catalogue is opened.
    processes.names = {"Corvella", "Corvella"};
    std::filesystem::remove(run.menuPath());
    EXPECT_FALSE(makeWindow().start().running);
    EXPECT_THAT(prompter.texts(), ElementsAre("程序已经运行"));
}

TEST_F(MainWindowTest, AFailedFirstListingLeavesTheProgramRunningWithAnEmptyList)
{
    {
        // A second connection rebuilds the table with only two columns, so the first listing's
        // query fails; the block closes it before the window connects.
        catalog::Connection other;
        ASSERT_TRUE(other.connect(run.menuPath(), RunFolder::password));
        ASSERT_TRUE(catalog::Recordset(other).open({"drop table tovik", {}}));
        ASSERT_TRUE(catalog::Recordset(other).open(
            {"create table tovik (\"名称\" text, \"图标路径\" text)", {}}));
    }
    EXPECT_TRUE(makeWindow().start().running);
    // Start-up still succeeds with two prompts, the second reporting the failed query.
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].text, "查询失败!");
    EXPECT_TRUE(captions().empty());
}

TEST_F(MainWindowTest, ControlsStandWhereTheWindowPlacesThem)
{
    makeWindow();
    EXPECT_EQ(window->windowTitle(), "Lumivar");
    const struct {
        std::string name;
        QRect geometry;
        // Only controls with a non-null text are compared by their "text" property; the empty
        // string for the search box checks that it starts empty.
        const char* text; // nullptr: no text to check
    } controls[] = {
        {name::headerPicture, {0, 0, 640, 88}, nullptr},
        {name::contactLabel, {552, 1, 80, 24}, nullptr},
        {name::toolbar, {134, 90, 234, 22}, nullptr},
        {name::searchBox, {408, 91, 160, 20}, ""},
        {name::searchHint, {409, 92, 158, 18}, " <--请输入需要查找的内容"},
        {name::searchButton, {579, 91, 49, 20}, "查找"},
        {name::categoryCaption, {14, 95, 97, 14}, "分 类 选 择"},
        {name::categoryGroup, {3, 108, 120, 324}, nullptr},
        {name::entryList, {128, 114, 502, 317}, nullptr},
        {name::statusBar, {0, 432, 634, 20}, nullptr},
        {name::banner, {296, 439, 336, 13}, nullptr},
        {name::categoryButton("常用工具"), {10, 16, 96, 24}, "常用工具"},
        {name::categoryButton("音乐聊天"), {10, 55, 96, 24}, "音乐聊天"},
        {name::categoryButton("办公学习"), {10, 94, 96, 24}, "办公学习"},
        {name::categoryButton("股票证券"), {10, 133, 96, 24}, "股票证券"},
        {name::categoryButton("游戏休闲"), {10, 172, 96, 24}, "游戏休闲"},
        {name::categoryButton("网站收藏"), {10, 211, 96, 24}, "网站收藏"},
        {name::categoryButton("辅助工具"), {10, 250, 96, 24}, "辅助工具"},
        {name::categoryButton("其他分类"), {10, 291, 96, 24}, "其他分类"},
    };
    // Category button geometries are relative to their group box. They step down by 39 pixels
    // each, except that the last one steps by 41.
    for (const auto& c : controls) {
        auto* widget = findNamed<QWidget>(*window, c.name.c_str());
        EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
        if (!c.text)
            continue;
        QString text = widget->property("text").toString();
        EXPECT_EQ(text.toStdString(), c.text) << c.name;
    }
    EXPECT_EQ(window->statusText(0), "现在时间：");
    EXPECT_EQ(findNamed<QLabel>(*window, name::statusPart(1).c_str())->width(), 167);
}

TEST_F(MainWindowTest, TheContextMenuOffersFiveEntries)
{
    makeWindow();
    QStringList texts;
    for (QAction* action : findNamed<QMenu>(*window, name::contextMenu)->actions())
        texts << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(texts, QStringList({"添加程序", "添加网站", "-", "修改程序", "删除程序"}));
}

TEST_F(MainWindowTest, CategoryButtonsAndSearchFillTheList)
{
    makeWindow().start();
    findNamed<QPushButton>(*window, name::categoryButton("网站收藏").c_str())->click();
    EXPECT_EQ(window->state().currentCategory, "网站收藏");
    EXPECT_THAT(captions(), ElementsAre("Debian"));

    // The search hits an entry from another category, yet the state keeps the category chosen by
    // the button.
    findNamed<QLineEdit>(*window, name::searchBox)->setText("钟");
    findNamed<QPushButton>(*window, name::searchButton)->click();
    EXPECT_THAT(captions(), ElementsAre("时钟"));
    EXPECT_EQ(window->state().currentCategory, "网站收藏");
}

TEST_F(MainWindowTest, DoubleClickOnAnItemLaunchesAndMinimises)
{
    makeWindow().start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QPoint centre = item(1).rect().center();
    // A single click first selects the entry in row 1; the double click then launches it and
    // minimises the window.
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, centre);

    EXPECT_THAT(launcher.runs, ElementsAre("xclock"));
    EXPECT_TRUE(window->isMinimized());
}

TEST_F(MainWindowTest, DoubleClickOnEmptySpaceLooksUpTheEmptyName)
{
    makeWindow().start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    findNamed<QPushButton>(*window, name::categoryButton("网站收藏").c_str())->click();
    // The one website entry is selected before the click, yet the recorded command is not built
    // from it: it ends in a blank with nothing after it.
    item(0).setSelected(true);
    // Five pixels inside the viewport's bottom-right corner, beyond the few cells the list holds.
    const QPoint empty(list().viewport()->width() - 5, list().viewport()->height() - 5);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, empty);
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, empty);
    EXPECT_THAT(launcher.runs, ElementsAre("explorer "));
}

TEST_F(MainWindowTest, DeleteThroughTheMenuRemovesTheSelectedEntry)
{
    makeWindow().start();
    item(0).setSelected(true);
    findNamed<QAction>(*window, name::deleteItem)->trigger();
    // The confirmation names the selected entry; the prompter's default answer accepts it, so one
    // of the three rows goes.
    EXPECT_THAT(prompter.texts(), ElementsAre("确定要删除 终端 吗 ?"));
    EXPECT_THAT(captions(), ElementsAre("时钟"));
    EXPECT_EQ(run.rows().size(), 2u);
    // After a deletion nothing is left selected.
    EXPECT_TRUE(nothingSelected());
}

TEST_F(MainWindowTest, ARightPressOnEmptySpaceLeavesNothingSelected)
{
    makeWindow().start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    item(0).setSelected(true);
    const QPoint empty(list().viewport()->width() - 5, list().viewport()->height() - 5);
    QContextMenuEvent press(QContextMenuEvent::Mouse, empty, list().viewport()->mapToGlobal(empty));
    // Queued before the event is sent, this timer closes whatever popup is open once events are
    // next processed, so sendEvent can return.
    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    });
    QApplication::sendEvent(list().viewport(), &press);
    EXPECT_TRUE(nothingSelected());

    // Because the right press cleared the selection, Delete asks the user to choose a target
    // instead.
    findNamed<QAction>(*window, name::deleteItem)->trigger();
    EXPECT_THAT(prompter.texts(), ElementsAre("请选择要删除的目标"));
}

TEST_F(MainWindowTest, HugeAndOddNamesListAndLaunchLikeAnyOther)
{
    const std::string huge(10 * 1024, 'N');
    // Control bytes, bytes that do not form valid UTF-8, quote marks and the % and _ characters
    // must pass through listing and launching unchanged.
    const std::string junk = "\x01\x7f\xc3\x28 \xff' %_ \"";
    catalog::addMenuEntry(run.menuPath(), RunFolder::password,
                          {"常用工具", huge, "huge-tool", "/", std::nullopt});
    catalog::addMenuEntry(run.menuPath(), RunFolder::password,
                          {"常用工具", junk, "junk-tool", run.menuPath(), std::nullopt});
    makeWindow().start();
    window->show();
    // Two default entries in that category plus the two just added; rows 2 and 3 are the added
    // ones, in insertion order.
    ASSERT_EQ(list().count(), 4);
    EXPECT_EQ(item(2).text().size(), 10 * 1024);
    // One long caption must not push the others out of their grid cells.
    EXPECT_EQ(item(2).rect().size(), item(0).rect().size());

    item(2).setSelected(true);
    window->browser().launchSelected();
    item(3).setSelected(true);
    window->browser().launchSelected();
    EXPECT_THAT(launcher.runs, ElementsAre("huge-tool", "junk-tool"));
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(MainWindowTest, KeysDoWhatTheButtonsAndTheMenuDo)
{
    makeWindow().start();
    auto* searchBox = findNamed<QLineEdit>(*window, name::searchBox);
    searchBox->setText("钟");
    // Return and keypad Enter both run the search; an empty search lists every entry across all
    // categories.
    QTest::keyClick(searchBox, Qt::Key_Return);
    EXPECT_THAT(captions(), ElementsAre("时钟"));
    searchBox->setText("");
    QTest::keyClick(searchBox, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_THAT(captions(), ElementsAre("终端", "时钟", "Debian"));

    QTest::keyClick(&list(), Qt::Key_Return); // nothing selected: nothing starts
    EXPECT_TRUE(launcher.runs.empty());
    item(1).setSelected(true);
    QTest::keyClick(&list(), Qt::Key_Return);
    EXPECT_THAT(launcher.runs, ElementsAre("xclock"));

    // Only the first prompt is answered with Cancel, so the row count stays at 3; the second
    // Delete takes the default answer and removes the entry.
    prompter.answerNext(platform::MessageAnswer::Cancel);
    QTest::keyClick(&list(), Qt::Key_Delete);
    EXPECT_THAT(prompter.texts(), ElementsAre("确定要删除 时钟 吗 ?"));
    EXPECT_EQ(prompter.shown()[0].title, "信息：");
    EXPECT_EQ(run.rows().size(), 3u); // refused
    QTest::keyClick(&list(), Qt::Key_Delete);
    EXPECT_THAT(captions(), ElementsAre("终端", "Debian"));
    EXPECT_EQ(run.rows().size(), 2u);
    prompter.clear();
    // The deletion left nothing selected, so this Delete only prompts.
    QTest::keyClick(&list(), Qt::Key_Delete);
    EXPECT_THAT(prompter.texts(), ElementsAre("请选择要删除的目标"));
}

TEST_F(MainWindowTest, TabGoesThroughTheWindowFromTopLeft)
{
    makeWindow().start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QStringList order;
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    // The walk stops when focus comes back to the first widget. The cap of 20 steps ends it if
    // focus ever cycles without reaching that widget again.
    for (QWidget* at = first; order.size() < 20;) {
        order << at->objectName();
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (at == first)
            break;
    }
    QStringList expected = {name::searchBox, name::searchButton};
    // Category buttons take focus in categoryWords order, between the search button and the list.
    for (const char* word : categoryWords)
        expected << QString::fromStdString(name::categoryButton(word));
    expected << name::entryList;
    EXPECT_EQ(order, expected);
}

TEST_F(MainWindowTest, PressingInTheSearchBoxHidesTheHintForGood)
{
    makeWindow().start();
    window->show();
    auto* hint = findNamed<QLabel>(*window, name::searchHint);
    EXPECT_TRUE(hint->isVisible());
    QTest::mouseClick(findNamed<QLineEdit>(*window, name::searchBox), Qt::LeftButton);
    EXPECT_FALSE(hint->isVisible());
    // Once hidden by the press, the hint stays hidden after later actions.
    findNamed<QPushButton>(*window, name::categoryButton("常用工具").c_str())->click();
    EXPECT_FALSE(hint->isVisible());
}

class PinyinSearchBoxTest : public corvella::testing::LauncherTest {
protected:
    // 计算器 has the pinyin initials j, s and q, so "jsq" can reach it and 科学计算器 through pinyin; "JSQ
    // 文档" matches by its name.
    PinyinSearchBoxTest()
        : LauncherTest({{"常用工具", "计算器", "xcalc", "", ""},
                        {"常用工具", "终端", "xterm", "", ""},
                        {"网站收藏", "JSQ 文档", "", "", "https://jsq.example/"},
                        {"办公学习", "科学计算器", "kcalc", "", ""}})
    {
    }

    std::vector<std::string> searchFor(const QString& typed)
    {
        auto* box = findNamed<QLineEdit>(*window, name::searchBox);
        box->clear();
        // keyClicks sends real key events, so the box sees typing rather than a set text.
        QTest::keyClicks(box, typed);
        findNamed<QPushButton>(*window, name::searchButton)->click();
        return captions();
    }
};

TEST_F(PinyinSearchBoxTest, TypedLettersFindNamesByPinyinAfterTheNameMatches)
{
    makeWindow().start();
    // Name matches come first, then pinyin matches.
    EXPECT_THAT(searchFor("jsq"), ElementsAre("JSQ 文档", "计算器", "科学计算器"));
    // In name matching the underscore stood for the S; text that is not plain letters gets no
    // pinyin lookup.
    EXPECT_THAT(searchFor("j_q"), ElementsAre("JSQ 文档")); // not plain letters: by name only
    EXPECT_THAT(searchFor("ZhongDuan"), ElementsAre("终端"));
    EXPECT_EQ(window->state().currentCategory, "常用工具");
    // Row 0 is the one pinyin match, from the first category, even though the category state did
    // not change.
    item(0).setSelected(true);
    window->browser().launchSelected();
    EXPECT_THAT(launcher.runs, ElementsAre("xterm"));
    EXPECT_TRUE(prompter.shown().empty());
}

} // namespace
} // namespace corvella::mainwindow
