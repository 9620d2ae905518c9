/*
 * Lays out the fixed-size cleaning window: a banner, one check box and status label per entry of
 * cleaningItems, and a bottom row of tick-all radios and buttons. The "清理" button runs the ticked
 * effects in Effect order, marks every row, shows the completion message through the prompter, and
 * closes. Because of WA_DeleteOnClose, closing by either button destroys the window and its
 * effects.
 */
#include "cleaner/cleaner_window.h"

#include "cleaner/cleaner_window_names.h"
#include "common/placed_widget.h"
#include "platform/prompter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace corvella::cleaner {

namespace {

using common::place;
namespace name = cleanerWindowName;

// Odd-numbered rows get this colour and even-numbered rows white, striping the list.
constexpr QRgb lightRow = qRgb(216, 241, 254);
constexpr QRgb skippedMark = qRgb(255, 0, 0);
constexpr QRgb notApplicableMark = qRgb(128, 128, 128);
// A tick would claim that something was cleaned where this system keeps nothing of the kind.
constexpr const char* notApplicableText = "不适用";
constexpr const char* notApplicableHint = "本系统上没有这类内容可清理";
constexpr int rowX = 6;
constexpr int rowWidth = 365;
constexpr int statusX = 304;
constexpr int statusWidth = 60;
constexpr int rowHeight = 24;

// The run blocks the GUI thread as designed, so the pointer at least shows that it works.
class BusyCursor {
public:
    // Qt stacks override cursors, so each object pushes one cursor and its destructor pops exactly
    // one. Copying is deleted so no copy can pop a second time.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

void setRoleColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::All, role, colour);
    widget->setPalette(palette);
}
} // namespace

CleanerWindow::CleanerWindow(std::unique_ptr<CleaningEffects> effects, platform::Prompter& prompter,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), effects_(std::move(effects)), prompter_(prompter)
{
    setObjectName(name::window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("清理系统垃圾");
    // An outer size of 380 × 395 less the frame and caption, as for the other windows.
    setFixedSize(374, 367);

    buildBanner();
    buildRows();
    buildBottomRow();
}

void CleanerWindow::buildBanner()
{
    auto* banner = place(new QLabel(this), name::banner, {0, 0, 376, 72});
    banner->setPixmap(QPixmap(":/corvella/cleaner_banner.png"));
    auto* title = place(new QLabel("清理系统垃圾", banner), name::title, {7, 7, 359, 56});
    title->setIndent(8);
    QFont titleFont = title->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    setRoleColour(title, QPalette::WindowText, Qt::white);
}

void CleanerWindow::buildRows()
{
    // A disabled, empty edit box gives the rows their white ground and sunken frame.
    auto* background = place(new QLineEdit(this), name::rowBackground, {2, 75, 368, 262});
    background->setEnabled(false);
    setRoleColour(background, QPalette::Base, Qt::white);

    // rows_[i] corresponds to cleaningItems[i], which keeps the display order top to bottom.
    for (std::size_t i = 0; i < cleaningItems.size(); ++i) {
        const CleaningItem& item = cleaningItems[i];
        auto* box = place(new QCheckBox(QString::fromUtf8(item.checkBoxText), this),
                          item.checkBoxName, {rowX, item.checkBoxY, rowWidth, rowHeight});
        box->setAutoFillBackground(true);
        setRoleColour(box, box->backgroundRole(),
                      i % 2 == 0 ? QColor(Qt::white) : QColor(lightRow));
        // The status label stays null until the next loop creates it.
        rows_[i] = {&item, box, nullptr};
    }
    // The marks lie over the right end of their rows, so they come after all the boxes;
    // clicks go through them to the box underneath.
    for (Row& row : rows_) {
        row.status = place(new QLabel(this), row.item->statusLabelName,
                           {statusX, row.item->statusLabelY, statusWidth, rowHeight});
        row.status->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Initial ticks are set only once every row is complete.
    for (const Row& row : rows_)
        row.box->setChecked(row.item->tickedAtOpening);
}

void CleanerWindow::buildBottomRow()
{
    auto* tickAllButton = place(new QRadioButton("全选", this), name::tickAll, {32, 343, 56, 18});
    auto* untickAllButton =
        place(new QRadioButton("反选", this), name::untickAll, {108, 343, 56, 18});
    // The group makes the two radios exclusive. They act as commands: each click, even on the
    // already-selected radio, reapplies tickAll.
    auto* selection = new QButtonGroup(this);
    selection->addButton(tickAllButton);
    selection->addButton(untickAllButton);
    auto* cleanButton = place(new QPushButton("清理", this), name::clean, {216, 344, 48, 20});
    auto* cancelButton = place(new QPushButton("取消", this), name::cancel, {296, 344, 48, 20});

    connect(tickAllButton, &QRadioButton::clicked, this, [this] { tickAll(true); });
    connect(untickAllButton, &QRadioButton::clicked, this, [this] { tickAll(false); });
    connect(cleanButton, &QPushButton::clicked, this, &CleanerWindow::clean);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

void CleanerWindow::tickAll(bool ticked)
{
    for (const Row& row : rows_)
        row.box->setChecked(ticked);
}

void CleanerWindow::clean()
{
    // The sort runs on a copy ordered by the numeric Effect value, so BrowserCache (2) runs before
    // TemporaryFolder (3) even though it is shown below it. The copied Row pointers still reach
    // the displayed widgets.
    auto inProcessingOrder = rows_;
    std::ranges::sort(inProcessingOrder, {}, [](const Row& row) { return row.item->effect; });
    {
        // The inner scope restores the cursor before the completion message appears.
        const BusyCursor busy;
        for (const Row& row : inProcessingOrder) {
            // Applicability is asked only for ticked rows. A ticked row that does not apply gets
            // the grey mark and its hint, and nothing is carried out.
            if (row.box->isChecked() && !effects_->applies(row.item->effect)) {
                setRoleColour(row.status, QPalette::WindowText, QColor(notApplicableMark));
                row.status->setText(notApplicableText);
                row.status->setToolTip(notApplicableHint);
            } else if (row.box->isChecked()) {
                effects_->carryOut(row.item->effect);
                row.status->setText("√");
            } else {
                setRoleColour(row.status, QPalette::WindowText, QColor(skippedMark));
                row.status->setText("×");
            }
        }
    }
    prompter_.show({"清理垃圾文件完成", "清理信息：", platform::MessageIcon::Information,
                    platform::MessageButtons::Ok});
    // Closing deletes the window, since WA_DeleteOnClose was set in the constructor.
    close();
}

} // namespace corvella::cleaner
