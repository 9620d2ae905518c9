#include "mainwindow/entry_cell_delegate.h"
#include "mainwindow/launcher_fixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace corvella::mainwindow {
namespace {

const QString ellipsis(QChar(0x2026));

TEST(CaptionLines, WrapOntoTwoLinesAndElideBeyond)
{
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    // Wide enough for "Visual Studio", too narrow for the whole name.
    const int width = metrics.horizontalAdvance("Visual Studio") + 2;
    // Longer than two lines in whatever font shows Chinese here: fonts differ in how wide its
    // characters are beside Latin ones.
    QString chinese = QString::fromUtf8("网络连接历史记录清除工具合集大全");
    for (int more = 0; more < 4 && metrics.horizontalAdvance(chinese) <= 3 * width; ++more)
        chinese += chinese;
    const struct {
        const char* what;
        QString caption;
        QStringList lines;
        bool elided;
    } cases[] = {
        {"one short word", "X", {"X"}, false},
        {"nothing", "", {}, false},
        {"wrapped at the blank", "Visual Studio Code", {"Visual Studio", "Code"}, false},
        {"line breaks are blanks", "Visual\nStudio\tCode", {"Visual Studio", "Code"}, false},
        {"beyond two lines", "Visual Studio Code Insiders Edition", {}, true},
        {"one long word wraps anywhere", QString(40, 'N'), {}, true},
        {"Chinese wraps between characters", chinese, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines = captionLines(c.caption, font, width);
        EXPECT_LE(lines.size(), 2);
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        if (!c.lines.isEmpty() || c.caption.isEmpty()) {
            EXPECT_EQ(lines, c.lines);
        }
        if (c.elided) {
            ASSERT_EQ(lines.size(), 2);
            EXPECT_TRUE(lines[1].endsWith(ellipsis)) << lines[1].toStdString();
            EXPECT_TRUE(c.caption.startsWith(lines[0])) << lines[0].toStdString();
        }
    }
}

// A selected cell shows its caption on the highlight, and the highlight nowhere else: the
// style's own placement used to put it half below the caption, hiding its text.
TEST(EntryCellPaint, TheSelectionSitsBehindTheCaptionAndLeavesItReadable)
{
    constexpr QRgb highlight = qRgb(0, 0, 255);
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, highlight);
        palette.setColor(group, QPalette::HighlightedText, Qt::yellow);
        palette.setColor(group, QPalette::Base, Qt::white);
    }
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QString::fromUtf8("时钟")));
    const QSize cellSize(96, 70);
    const EntryCellDelegate delegate(cellSize, 32, nullptr);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), cellSize);
    option.palette = palette;
    option.font = QApplication::font();
    option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected;
    QImage cell(cellSize, QImage::Format_RGB32);
    cell.fill(Qt::white);
    {
        QPainter painter(&cell);
        delegate.paint(&painter, option, model.index(0, 0));
    }

    const int captionTop = EntryCellDelegate::margin * 2 + 32;
    const int captionBottom = captionTop + QFontMetrics(option.font).lineSpacing();
    int textPixels = 0;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            const QRgb pixel = cell.pixel(x, y);
            if (pixel == highlight) {
                ASSERT_TRUE(y >= captionTop && y < captionBottom)
                    << "highlight at " << x << "," << y;
            }
            // Smoothed edges blend into the highlight; the strokes themselves keep the colour.
            if (qRed(pixel) > 160 && qGreen(pixel) > 160 && qBlue(pixel) < 100)
                ++textPixels;
        }
    }
    EXPECT_EQ(cell.pixel(cellSize.width() / 2, captionTop), highlight);
    EXPECT_GT(textPixels, 5);
}

class EntryCellsTest : public corvella::testing::LauncherTest {
protected:
    EntryCellsTest()
        : LauncherTest({{"常用工具", "Visual Studio Code", "code", "", ""},
                        {"常用工具", "X", "xeyes", "", ""}})
    {
    }
};

// The last entry listed used to decide every cell's width, so long captions were cut short.
TEST_F(EntryCellsTest, EveryEntryHasAWholeCellAndTheFullCaptionAsTooltip)
{
    makeWindow().start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(list().count(), 2);
    const QRect first = item(0).rect();
    const QRect second = item(1).rect();
    EXPECT_EQ(first.size(), second.size());
    EXPECT_GE(first.width(), 80);
    // Room for the icon and two lines of caption.
    EXPECT_GE(first.height(), 32 + 2 * list().fontMetrics().lineSpacing());
    EXPECT_GE(second.left(), first.right());

    QHelpEvent help(QEvent::ToolTip, first.center(),
                    list().viewport()->mapToGlobal(first.center()));
    QApplication::sendEvent(list().viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "Visual Studio Code");
    QToolTip::hideText();
}

} // namespace
} // namespace corvella::mainwindow
