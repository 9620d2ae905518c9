/*
 * Checks the cleaner window from the outside. The fixture builds a window over a RecordingEffects,
 * which logs each carried-out effect and whether the wait cursor was up at the time, and over a
 * ScriptedPrompter, which records the messages shown. Tests find controls by their
 * cleanerWindowName object names and compare geometry, text and ticks with the rowLayout table.
 * They then click buttons with QTest and read back the logged effects, the prompter messages and
 * each row's status mark. rowLayout must list rows in cleaningItems order, because itemOf maps a
 * row to its item by array index.
 */
#include "cleaner/cleaner_window.h"
#include "cleaner/cleaner_window_names.h"
#include "platform/testing/fakes.h"
#include "support/find_widget.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <gmock/gmock.h>

namespace corvella::cleaner {
namespace {

using corvella::testing::findNamed;
namespace name = cleanerWindowName;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Field;

// Row stripes alternate by index, with even rows white and odd rows lightBlue; white is also the
// disabled row background, and red colours the mark of a row that was not cleaned.
const QColor white(255, 255, 255);
const QColor lightBlue(216, 241, 254);
const QColor red(255, 0, 0);

// One carried-out effect, paired with whether the application's override cursor was the wait
// cursor at that moment.
struct Call {
    Effect effect;
    bool busyCursor;
};

// Keeps what was carried out in the test's own list, which outlives the window.
class RecordingEffects final : public CleaningEffects {
public:
    // Both vectors are held by reference, so a test can still fill notApplicable after the window
    // is built, as the not-applicable test does just before clicking.
    RecordingEffects(std::vector<Call>& calls, const std::vector<Effect>& notApplicable)
        : calls_(calls), notApplicable_(notApplicable)
    {
    }
    void carryOut(Effect effect) override
    {
        // No override cursor at all counts as not busy.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        calls_.push_back({effect, cursor && cursor->shape() == Qt::WaitCursor});
    }
    bool applies(Effect effect) override
    {
        // An effect applies unless it is listed, so an empty list makes every effect apply.
        return std::find(notApplicable_.begin(), notApplicable_.end(), effect) ==
               notApplicable_.end();
    }

private:
    std::vector<Call>& calls_;
    const std::vector<Effect>& notApplicable_;
};

// The rows top to bottom: the name shared by box, text and mark, their y and the opening tick.
struct RowLayout {
    const char* kind;
    int boxY;
    int markY;
    bool ticked;
};
// Boxes step down by 25 pixels from y 80, while marks drift by up to 5 pixels; for example, row 3
// has its box at 155 and its mark at 160. Rows 0, 1, 2 and 9 start ticked.
constexpr RowLayout rowLayout[] = {
    {"存根文件", 80, 80, true},
    {"系统临时文件", 105, 104, true},
    {"IE临时文件", 130, 128, true},
    {"浏览器历史地址记录", 155, 160, false},
    {"浏览网址历史记录", 180, 184, false},
    {"网络连接历史记录", 205, 208, false},
    {"表单自动完成历史记录", 230, 232, false},
    {"自动密码历史记录", 255, 256, false},
    {"运行中的自动匹配历史记录", 280, 280, false},
    {"远程登录历史记录", 305, 304, true},
};

class CleanerWindowTest : public ::testing::Test {
protected:
    // The QPointer nulls itself if the window deletes itself, so the destructor's delete then
    // receives null, which does nothing.
    CleanerWindowTest()
    {
        window =
            new CleanerWindow(std::make_unique<RecordingEffects>(calls, notApplicable), prompter);
        window->show();
    }
    ~CleanerWindowTest() override { delete window.data(); }

    template <typename T = QWidget> T* named(const std::string& name) const
    {
        return findNamed<T>(*window, name.c_str());
    }
    // `row` is one of `rowLayout`, which lists the rows in the order `cleaningItems` does.
    static const CleaningItem& itemOf(const RowLayout& row)
    {
        // The pointer difference gives the row's index, so `row` must be an element of rowLayout
        // itself and not a copy.
        return cleaningItems[&row - rowLayout];
    }
    QCheckBox* box(const RowLayout& row) const
    {
        return named<QCheckBox>(itemOf(row).checkBoxName);
    }
    QLabel* mark(const RowLayout& row) const { return named<QLabel>(itemOf(row).statusLabelName); }
    void click(const char* name)
    {
        QTest::mouseClick(named<QAbstractButton>(name), Qt::LeftButton);
    }
    bool closed()
    {
        // Deferred deletions only run when their posted events are delivered, so this flushes them
        // first; a window that scheduled its own deletion then shows as null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }
    // Drops the cursor flag so that runs can be compared by effect alone.
    std::vector<Effect> effects() const
    {
        std::vector<Effect> result;
        for (const Call& call : calls)
            result.push_back(call.effect);
        return result;
    }

    std::vector<Call> calls;
    std::vector<Effect> notApplicable;
    platform::testing::ScriptedPrompter prompter;
    QPointer<CleanerWindow> window;
};

TEST_F(CleanerWindowTest, OpensWithEveryControlInPlaceAndFourBoxesTicked)
{
    EXPECT_EQ(window->windowTitle(), "清理系统垃圾");
    EXPECT_EQ(window->minimumSize(), QSize(374, 367));
    EXPECT_EQ(window->maximumSize(), QSize(374, 367));

    const struct {
        const char* name;
        QRect geometry;
        const char* text;
    } controls[] = {
        {name::banner, {0, 0, 376, 72}, ""},
        {name::title, {7, 7, 359, 56}, "清理系统垃圾"},
        {name::rowBackground, {2, 75, 368, 262}, ""},
        {name::tickAll, {32, 343, 56, 18}, "全选"},
        {name::untickAll, {108, 343, 56, 18}, "反选"},
        {name::clean, {216, 344, 48, 20}, "清理"},
        {name::cancel, {296, 344, 48, 20}, "取消"},
    };
    // A widget without a text property reads back as an empty string, which matches the ""
    // entries.
    for (const auto& control : controls) {
        QWidget* widget = named(control.name);
        EXPECT_EQ(widget->geometry(), control.geometry) << control.name;
        EXPECT_EQ(widget->property("text").toString(), control.text) << control.name;
    }
    // The banner shows an image, and the title sits inside it as a child widget.
    EXPECT_FALSE(named<QLabel>(name::banner)->pixmap().isNull());
    EXPECT_EQ(named(name::title)->parentWidget(), named(name::banner));
    EXPECT_FALSE(named(name::rowBackground)->isEnabled());
    EXPECT_EQ(named(name::rowBackground)->palette().color(QPalette::Disabled, QPalette::Base),
              white);
    EXPECT_FALSE(named<QAbstractButton>(name::tickAll)->isChecked());
    EXPECT_FALSE(named<QAbstractButton>(name::untickAll)->isChecked());

    const QObjectList stacking = window->children();
    for (std::size_t i = 0; i < std::size(rowLayout); ++i) {
        const RowLayout& row = rowLayout[i];
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(box(row)->geometry(), QRect(6, row.boxY, 365, 24));
        EXPECT_EQ(box(row)->text(), QString("清除") + row.kind);
        EXPECT_EQ(box(row)->isChecked(), row.ticked);
        // Samples the box's painted background 4 pixels in from its right edge at mid height.
        const QImage shown = box(row)->grab().toImage();
        EXPECT_EQ(shown.pixelColor(shown.width() - 4, shown.height() / 2),
                  i % 2 == 0 ? white : lightBlue);
        EXPECT_EQ(mark(row)->geometry(), QRect(304, row.markY, 60, 24));
        EXPECT_TRUE(mark(row)->text().isEmpty());
        // A mark under its box would be painted over by the row's background.
        EXPECT_FALSE(mark(row)->autoFillBackground());
        // In children() order, later siblings are painted above earlier ones, so each mark must
        // come after its box.
        EXPECT_GT(stacking.indexOf(mark(row)), stacking.indexOf(box(row)));
    }
}

TEST_F(CleanerWindowTest, CleaningRightAfterOpeningCarriesOutTheFourTickedKindsInOrder)
{
    click(name::clean);

    // The run follows the processing order rather than the row order: row 9, the telnet history
    // row, runs fourth.
    EXPECT_THAT(effects(), ElementsAre(Effect::Cookies, Effect::BrowserCache,
                                       Effect::TemporaryFolder, Effect::TelnetHistory));
    // Every call ran under the wait cursor, and the next check shows the cursor is restored once
    // the run ends.
    EXPECT_THAT(calls, Each(Field(&Call::busyCursor, true)));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(prompter.shown().size(), 1u);
    const platform::Message& message = prompter.shown()[0];
    EXPECT_EQ(message.text, "清理垃圾文件完成");
    EXPECT_EQ(message.title, "清理信息：");
    EXPECT_EQ(message.icon, platform::MessageIcon::Information);
    EXPECT_EQ(message.buttons, platform::MessageButtons::Ok);
    // The window is still alive while the marks are read; it goes only once deferred deletions are
    // flushed in closed().
    ASSERT_FALSE(window.isNull());
    for (const RowLayout& row : rowLayout) {
        SCOPED_TRACE(row.kind);
        // Ticked rows read "√" in their default colour, and unticked rows read "×" in red.
        EXPECT_EQ(mark(row)->text(), row.ticked ? "√" : "×");
        EXPECT_EQ(mark(row)->palette().color(QPalette::WindowText) == red, !row.ticked);
    }
    EXPECT_TRUE(closed());
}

TEST_F(CleanerWindowTest, SelectAllTicksEveryBoxAndTheRunFollowsTheProcessingOrder)
{
    // Starts from a mixed state, so select-all is seen to tick a box that was cleared.
    box(rowLayout[4])->setChecked(false);
    click(name::tickAll);
    EXPECT_TRUE(named<QAbstractButton>(name::tickAll)->isChecked());
    for (const RowLayout& row : rowLayout)
        EXPECT_TRUE(box(row)->isChecked()) << row.kind;

    // With every box ticked, all ten effects run in processing order.
    click(name::clean);
    EXPECT_THAT(effects(),
                ElementsAre(Effect::Cookies, Effect::BrowserCache, Effect::TemporaryFolder,
                            Effect::TelnetHistory, Effect::FormPasswordKey,
                            Effect::NetworkNeighbourhood, Effect::BrowsingHistory,
                            Effect::TypedAddresses, Effect::ProtectedFormData, Effect::RunHistory));
}

TEST_F(CleanerWindowTest, ClearAllEmptiesEveryBoxRatherThanInverting)
{
    click(name::tickAll);
    // After tick-all, clearing row 0 means an inverting button would tick it back, which the loop
    // below would catch.
    box(rowLayout[0])->setChecked(false);
    click(name::untickAll);
    // The two buttons behave as an exclusive pair: checking untickAll unchecks tickAll.
    EXPECT_TRUE(named<QAbstractButton>(name::untickAll)->isChecked());
    EXPECT_FALSE(named<QAbstractButton>(name::tickAll)->isChecked());
    for (const RowLayout& row : rowLayout)
        EXPECT_FALSE(box(row)->isChecked()) << row.kind;

    click(name::clean);
    // A run with nothing ticked still shows the completion message and marks every row red "×".
    EXPECT_TRUE(calls.empty());
    EXPECT_THAT(prompter.texts(), ElementsAre("清理垃圾文件完成"));
    for (const RowLayout& row : rowLayout) {
        EXPECT_EQ(mark(row)->text(), "×") << row.kind;
        EXPECT_EQ(mark(row)->palette().color(QPalette::WindowText), red) << row.kind;
    }
}

// Where the system keeps nothing of a kind, its row says so rather than claim a clean.
TEST_F(CleanerWindowTest, RowsWithNothingToActOnAreMarkedNotApplicable)
{
    // Cookies and TelnetHistory are ticked rows that answer false to applies, so they are skipped;
    // RunHistory's row is not ticked, so it is never asked about.
    notApplicable = {Effect::Cookies, Effect::TelnetHistory, Effect::RunHistory};
    click(name::clean);
    EXPECT_THAT(effects(), ElementsAre(Effect::BrowserCache, Effect::TemporaryFolder));
    const struct {
        const RowLayout& row;
        const char* mark;
    } rows[] = {
        {rowLayout[0], "不适用"}, // cookies: ticked, nothing of the kind
        {rowLayout[1], "√"},      {rowLayout[2], "√"},
        {rowLayout[8], "×"}, // Run history: not ticked, so not looked at
        {rowLayout[9], "不适用"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(mark(r.row)->text(), r.mark) << r.row.kind;
        // Only "×" is red; "不适用" and "√" keep their default colour.
        EXPECT_EQ(mark(r.row)->palette().color(QPalette::WindowText) == red,
                  std::string(r.mark) == "×")
            << r.row.kind;
    }
    // A not-applicable mark carries a tooltip.
    EXPECT_FALSE(mark(rowLayout[0])->toolTip().isEmpty());
    EXPECT_THAT(prompter.texts(), ElementsAre("清理垃圾文件完成"));
}

TEST_F(CleanerWindowTest, CancelClosesWithoutCleaning)
{
    // Ticking everything first shows that cancel ignores the boxes.
    click(name::tickAll);
    click(name::cancel);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_TRUE(closed());
}

} // namespace
} // namespace corvella::cleaner
