// Where the main window's controls stand. Positions and sizes are the window's design,
// in client pixels; the window itself keeps a fixed size so that they stay right.
#include "common/period_timer.h"
#include "common/placed_widget.h"
#include "mainwindow/banner_label.h"
#include "mainwindow/banner_track.h"
#include "mainwindow/category_browser.h"
#include "mainwindow/entry_list_widget.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_names.h"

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
namespace name = mainWindowName;

common::PeriodTimer* makeTimer(QObject* parent, const char* objectName, int period)
{
    auto* timer = new common::PeriodTimer(parent);
    timer->setObjectName(QString::fromUtf8(objectName));
    timer->setPeriod(period);
    return timer;
}
} // namespace

void MainWindow::buildHeader()
{
    auto* header = place(new QLabel(this), name::headerPicture, {0, 0, 640, 88});
    header->setPixmap(QPixmap(":/corvella/header.png"));
    auto* contact = place(new QLabel("联系我们", header), name::contactLabel, {552, 1, 80, 24});
    contact->setAttribute(Qt::WA_TranslucentBackground);
    contact->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    contact->setStyleSheet("color: white;");
    contact->setToolTip("service@lumivar-soft.example");

    // The clock, the memory trimmer and the banner's pause and step.
    statusClockTimer_ = makeTimer(header, name::statusClockTimer, 1000);
    memoryTrimTimer_ = makeTimer(header, name::memoryTrimTimer, 500);
    bannerPauseTimer_ = makeTimer(this, name::bannerPauseTimer, 3000);
    bannerStepTimer_ = makeTimer(this, name::bannerStepTimer, 0);
}

void MainWindow::buildSearchRow()
{
    toolbarStrip_ = place(new QToolBar(this), name::toolbar, {134, 90, 234, 22});
    toolbarStrip_->setIconSize(QSize(16, 16));
    // Ten buttons share 234 pixels: no room for the toolkit's usual padding.
    toolbarStrip_->setStyleSheet("QToolBar { spacing: 0px; padding: 0px; border: none; }");

    searchBox_ = place(new QLineEdit(this), name::searchBox, {408, 91, 160, 20});
    searchBox_->installEventFilter(this);
    // The hint sits over the box; clicks go through it to the box, which hides it.
    searchHint_ =
        place(new QLabel(" <--请输入需要查找的内容", this), name::searchHint, {409, 92, 158, 18});
    searchHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    searchHint_->setStyleSheet("color: gray;");
    connect(searchBox_, &QLineEdit::textEdited, searchHint_, &QWidget::hide);

    auto* searchButton =
        place(new QPushButton("查找", this), name::searchButton, {579, 91, 49, 20});
    const auto search = [this] { browser_->search(searchBox_->text().toStdString()); };
    connect(searchButton, &QPushButton::clicked, this, search);
    connect(searchBox_, &QLineEdit::returnPressed, this, search);
}

void MainWindow::buildCategoryButtons()
{
    place(new QLabel("分 类 选 择", this), name::categoryCaption, {14, 95, 97, 14});
    auto* group = place(new QGroupBox(this), name::categoryGroup, {3, 108, 120, 324});

    static constexpr int buttonTops[categoryWords.size()] = {16, 55, 94, 133, 172, 211, 250, 291};
    for (std::size_t i = 0; i < categoryWords.size(); ++i) {
        const QString word = QString::fromUtf8(categoryWords[i]);
        auto* button =
            place(new QPushButton(word, group), name::categoryButton(categoryWords[i]).c_str(),
                  {10, buttonTops[i], 96, 24});
        connect(button, &QPushButton::clicked, this,
                [this, word] { browser_->showCategory(word.toStdString()); });
    }
}

void MainWindow::buildListAndMenu()
{
    entryList_ =
        place(new EntryListWidget(state_.iconImages, this), name::entryList, {128, 114, 502, 317});
    connect(entryList_, &EntryListWidget::doubleClickedAnywhere, this,
            [this] { browser_->launchSelected(); });
    connect(entryList_, &EntryListWidget::launchWanted, this,
            [this] { browser_->launchSelected(); });
    connect(entryList_, &EntryListWidget::deleteWanted, this,
            [this] { browser_->deleteSelected(); });
    connect(entryList_, &EntryListWidget::contextMenuWanted, this, &MainWindow::showContextMenu);
    connect(entryList_, &EntryListWidget::filesDropped, this, &MainWindow::takeDrop);

    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(name::contextMenu);
    auto addItem = [this](const char* text) {
        QAction* action = contextMenu_->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromUtf8(text));
        return action;
    };
    connect(addItem(name::addProgramItem), &QAction::triggered, this, &MainWindow::addProgram);
    connect(addItem(name::addWebsiteItem), &QAction::triggered, this,
            [this] { openWebsiteEditor(); });
    contextMenu_->addSeparator();
    connect(addItem(name::modifyItem), &QAction::triggered, this, &MainWindow::modifyProgram);
    connect(addItem(name::deleteItem), &QAction::triggered, this,
            [this] { browser_->deleteSelected(); });
}

void MainWindow::buildStatusRow()
{
    // Docked at the bottom edge, as a status bar is; the list view and the category group end
    // where it begins, and the banner rides over its last part.
    statusBar_ = place(new QStatusBar(this), name::statusBar, {0, 432, 634, 20});
    statusBar_->setSizeGripEnabled(false);
    // The longest clock text must fit its 167 pixels.
    statusBar_->setStyleSheet("QStatusBar::item { border: none; } QLabel { font-size: 11px; }");
    static constexpr int partWidths[3] = {60, 167, 0};
    for (int part = 0; part < 3; ++part) {
        statusParts_[part] = new QLabel(statusBar_);
        statusParts_[part]->setObjectName(QString::fromStdString(name::statusPart(part)));
        if (partWidths[part] > 0)
            statusParts_[part]->setFixedWidth(partWidths[part]);
        statusBar_->addWidget(statusParts_[part], partWidths[part] > 0 ? 0 : 1);
    }
    statusParts_[0]->setText("现在时间：");

    // Beneath the banner's slide, so that a step repaints a column of a picture rather than of
    // the status bar.
    bannerTrack_ = new BannerTrack(*statusBar_, this);
    bannerTrack_->setGeometry(Banner::startX, 439,
                              statusBar_->geometry().right() + 1 - Banner::startX, 13);
    bannerLabel_ = place(new BannerLabel(QString::fromStdString(BannerTexts::opening), this),
                         name::banner, {Banner::startX, 439, 336, 13});
    bannerTrack_->raise();
    bannerLabel_->raise();
}

} // namespace corvella::mainwindow
