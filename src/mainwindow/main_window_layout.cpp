// Where the main window's controls stand. Positions and sizes are the window's design,
// in client pixels; the window itself keeps a fixed size so that they stay right.
#include "common/period_timer.h"
#include "common/placed_widget.h"
#include "mainwindow/banner_label.h"
#include "mainwindow/category_browser.h"
#include "mainwindow/entry_list_widget.h"
#include "mainwindow/main_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

namespace corvella::mainwindow {

namespace {

using common::place;

common::PeriodTimer* makeTimer(QObject* parent, const char* name, int period)
{
    auto* timer = new common::PeriodTimer(parent);
    timer->setObjectName(QString::fromUtf8(name));
    timer->setPeriod(period);
    return timer;
}
} // namespace

void MainWindow::buildHeader()
{
    图片框1 = place(new QLabel(this), "图片框1", {0, 0, 640, 88});
    图片框1->setPixmap(QPixmap(":/corvella/header.png"));
    透明标签1 = place(new QLabel("联系我们", 图片框1), "透明标签1", {552, 1, 80, 24});
    透明标签1->setAttribute(Qt::WA_TranslucentBackground);
    透明标签1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    透明标签1->setStyleSheet("color: white;");
    透明标签1->setToolTip("service@lumivar-soft.example");

    // The clock, the memory trimmer and the banner's pause and step.
    时钟_显示时间 = makeTimer(图片框1, "时钟_显示时间", 1000);
    时钟_内存优化 = makeTimer(图片框1, "时钟_内存优化", 500);
    时钟1 = makeTimer(this, "时钟1", 3000);
    时钟2 = makeTimer(this, "时钟2", 0);
}

void MainWindow::buildSearchRow()
{
    工具条1 = place(new QToolBar(this), "工具条1", {134, 90, 234, 22});
    工具条1->setIconSize(QSize(16, 16));
    // Ten buttons share 234 pixels: no room for the toolkit's usual padding.
    工具条1->setStyleSheet("QToolBar { spacing: 0px; padding: 0px; border: none; }");

    编辑框_查找 = place(new QLineEdit(this), "编辑框_查找", {408, 91, 160, 20});
    编辑框_查找->installEventFilter(this);
    // The hint sits over the box; clicks go through it to the box, which hides it.
    标签2 = place(new QLabel(" <--请输入需要查找的内容", this), "标签2", {409, 92, 158, 18});
    标签2->setAttribute(Qt::WA_TransparentForMouseEvents);
    标签2->setStyleSheet("color: gray;");
    connect(编辑框_查找, &QLineEdit::textEdited, 标签2, &QWidget::hide);

    超级按钮_查找 = place(new QPushButton("查找", this), "超级按钮_查找", {579, 91, 49, 20});
    const auto search = [this] { browser_->search(编辑框_查找->text().toStdString()); };
    connect(超级按钮_查找, &QPushButton::clicked, this, search);
    connect(编辑框_查找, &QLineEdit::returnPressed, this, search);
}

void MainWindow::buildCategoryButtons()
{
    标签 = place(new QLabel("分 类 选 择", this), "标签", {14, 95, 97, 14});
    分组框1 = place(new QGroupBox(this), "分组框1", {3, 108, 120, 324});

    static constexpr int buttonTops[categoryWords.size()] = {16, 55, 94, 133, 172, 211, 250, 291};
    for (std::size_t i = 0; i < categoryWords.size(); ++i) {
        const QString word = QString::fromUtf8(categoryWords[i]);
        auto* button =
            place(new QPushButton(word, 分组框1), ("超级按钮_" + word).toUtf8().constData(),
                  {10, buttonTops[i], 96, 24});
        connect(button, &QPushButton::clicked, this,
                [this, word] { browser_->showCategory(word.toStdString()); });
    }
}

void MainWindow::buildListAndMenu()
{
    超级列表框 =
        place(new EntryListWidget(state_.iconImages, this), "超级列表框", {128, 114, 502, 317});
    connect(超级列表框, &EntryListWidget::doubleClickedAnywhere, this,
            [this] { browser_->launchSelected(); });
    connect(超级列表框, &EntryListWidget::launchWanted, this,
            [this] { browser_->launchSelected(); });
    connect(超级列表框, &EntryListWidget::deleteWanted, this,
            [this] { browser_->deleteSelected(); });
    connect(超级列表框, &EntryListWidget::contextMenuWanted, this, &MainWindow::showContextMenu);
    connect(超级列表框, &EntryListWidget::filesDropped, this, &MainWindow::takeDrop);

    右键菜单 = new QMenu(this);
    右键菜单->setObjectName("右键菜单");
    auto addItem = [this](const char* text) {
        QAction* action = 右键菜单->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromUtf8(text));
        return action;
    };
    connect(addItem("添加程序"), &QAction::triggered, this, &MainWindow::addProgram);
    connect(addItem("添加网站"), &QAction::triggered, this, [this] { openWebsiteEditor(); });
    右键菜单->addSeparator();
    connect(addItem("修改程序"), &QAction::triggered, this, &MainWindow::modifyProgram);
    connect(addItem("删除程序"), &QAction::triggered, this, [this] { browser_->deleteSelected(); });
}

void MainWindow::buildStatusRow()
{
    // Docked at the bottom edge, as a status bar is; the list view and the category group end
    // where it begins, and the banner rides over its last part.
    状态条1 = place(new QStatusBar(this), "状态条1", {0, 432, 634, 20});
    状态条1->setSizeGripEnabled(false);
    // The longest clock text must fit its 167 pixels.
    状态条1->setStyleSheet("QStatusBar::item { border: none; } QLabel { font-size: 11px; }");
    static constexpr int partWidths[3] = {60, 167, 0};
    for (int part = 0; part < 3; ++part) {
        statusParts_[part] = new QLabel(状态条1);
        statusParts_[part]->setObjectName(QString("状态条1_%1").arg(part));
        if (partWidths[part] > 0)
            statusParts_[part]->setFixedWidth(partWidths[part]);
        状态条1->addWidget(statusParts_[part], partWidths[part] > 0 ? 0 : 1);
    }
    statusParts_[0]->setText("现在时间：");

    标签1 = place(new BannerLabel(QString::fromStdString(BannerTexts::opening), this), "标签1",
                  {Banner::startX, 439, 336, 13});
    标签1->raise();
}

} // namespace corvella::mainwindow
