/*
 * Builds the launcher's fixed-size main window and ties it to the category browser, the editors
 * and the task window. The constructor runs the build steps, then creates the CategoryBrowser with
 * hooks for icons, re-enabling drops and minimising; start, called afterwards, checks for a second
 * running copy, runs the update check around the catalogue connection and shows the first
 * category. Editors and the task window open through openOnce, each editor getting an
 * EditorContext that shares the catalogue, the browser, the prompter and state_'s prefill and
 * editor mode, which takeDrop and addProgram set before an editor opens.
 */
#include "mainwindow/main_window.h"

#include "common/period_timer.h"
#include "common/settings.h"
#include "intake/drop_rules.h"
#include "intake/editor_context.h"
#include "intake/program_editor.h"
#include "intake/website_editor.h"
#include "mainwindow/about_window.h"
#include "mainwindow/banner_track.h"
#include "mainwindow/category_browser.h"
#include "mainwindow/entry_list_widget.h"
#include "mainwindow/main_window_names.h"
#include "mainwindow/toolbar_commands.h"
#include "mainwindow/window_once.h"
#include "platform/launcher.h"
#include "platform/process_table.h"
#include "platform/prompter.h"
#include "readers/icon_loader.h"
#include "readers/shortcut_readers.h"
#include "readers/website_icon.h"
#include "tasks/task_window.h"
#include "updatecheck/startup_check.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace corvella::mainwindow {

MainWindow::MainWindow(platform::Services& services, common::RunLocation location,
                       catalog::AdvanceConnection* advance)
    : services_(services), location_(std::move(location)), advance_(advance),
      recordset_(connection_), catalog_(recordset_),
      iconCache_(std::make_unique<readers::IconCache>())
{
    setObjectName(mainWindowName::window);
    setWindowTitle("Lumivar");
    setWindowIcon(QIcon(":/corvella/corvella.png"));
    setFixedSize(634, 452);
    move(50, 50);

    buildHeader();
    buildSearchRow();
    buildCategoryButtons();
    buildListAndMenu();
    buildStatusRow();
    buildToolbar();
    connectTimers();

    CategoryBrowser::Hooks hooks;
    // Captures the cache by raw pointer; the destructor resets browser_ before any member goes, so
    // the hook never outlives the cache.
    hooks.iconFor = [cache = iconCache_.get()](const std::string& path) {
        return cache->icon(path);
    };
    // entryList_ comes from buildListAndMenu, so these hooks and the browser have to follow the
    // build steps.
    hooks.rearmDropTarget = [this] { entryList_->acceptFileDrops(true); };
    hooks.minimiseWindow = [this] {
        if (isVisible())
            showMinimized();
    };
    browser_ = std::make_unique<CategoryBrowser>(
        state_, recordset_, *entryList_, *services.prompter, *services.launcher, std::move(hooks));
}

MainWindow::~MainWindow()
{
    // Drops are turned off first, so no drop reaches the browser while it is destroyed.
    entryList_->acceptFileDrops(false);
    // The list view shows images of the program state, which members outlive no longer.
    browser_.reset();
    // The list is deleted by hand after browser_, which holds a reference to it.
    delete entryList_;
}

StartOutcome MainWindow::start()
{
    // A second running copy is told about and start ends with 0, without touching the catalogue.
    if (!isOnlyInstance()) {
        services_.prompter->inform("程序已经运行");
        return {false, 0};
    }
    updateCheck_ = std::make_unique<updatecheck::StartupCheck>(services_, location_,
                                                               [] { QCoreApplication::exit(0); });
    // The catalogue's key derivation and the manifest's fetch take their time side by side; an
    // offered update still comes before a catalogue failure is told.
    updateCheck_->begin();
    const bool connected = connectCatalogue();
    // finish waits for the check; EndProgram ends start before any catalogue failure is shown.
    if (updateCheck_->finish() == updatecheck::StartupCheckOutcome::EndProgram)
        return {false, 0};
    if (!connected) {
        services_.prompter->inform("数据库连接失败！", platform::MessageIcon::Error);
        // A failed connection ends with 1, the only non-zero result here.
        return {false, 1};
    }
    browser_->showCategory(startCategory);
    // The address store's key derivation would compete with showing the window.
    QTimer::singleShot(0, this, [this] { updateCheck_->publishAddress(); });
    return {true, 0};
}

bool MainWindow::isOnlyInstance() const
{
    const auto names = services_.processes->executableNames();
    // The running program counts itself, so one match is this process and two or more mean another
    // copy runs.
    const auto sameName = std::count(names.begin(), names.end(), location_.executableName);
    return sameName < 2;
}

bool MainWindow::connectCatalogue()
{
    const auto menu = location_.file("menu");
    const auto& password = services_.settings->catalogPassword;
    // With an advance connection the catalogue is connected through it; otherwise connection_
    // opens the menu file itself with the password from the settings.
    return advance_ ? advance_->connectInto(connection_, menu, password)
                    : connection_.connect(menu, password);
}

void MainWindow::setStatusText(int part, const QString& text)
{
    // Only parts 0 to 2 exist; other numbers are ignored.
    if (part < 0 || part >= 3)
        return;
    statusParts_[part]->setText(text);
    if (part == 2) // the part the banner's track shows
        bannerTrack_->retake();
}

QString MainWindow::statusText(int part) const
{
    return part >= 0 && part < 3 ? statusParts_[part]->text() : QString();
}

void MainWindow::showContextMenu(const QPoint& globalPosition)
{
    // The menu opens 3 pixels right of and below the pointer.
    contextMenu_->popup(globalPosition + QPoint(3, 3));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only left presses matter: on the search box they hide the hint, on the banner they run a
    // command built from the banner's click target.
    const bool leftPress = event->type() == QEvent::MouseButtonPress &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (leftPress && watched == searchBox_)
        searchHint_->hide();
    else if (leftPress && watched == bannerLabel_)
        services_.launcher->runProgram("explorer " + banner_.clickTarget());
    // Passing every event on to the base filter lets the watched widget still receive the press.
    return QWidget::eventFilter(watched, event);
}

void MainWindow::addProgram()
{
    state_.programEditorMode = intake::EditorMode::Add;
    openProgramEditor();
}

void MainWindow::modifyProgram()
{
    // Without a selection a warning is shown and no editor opens.
    if (!browser_->hasSelection()) {
        services_.prompter->inform("请选择要删除的目标", platform::MessageIcon::Warning);
        return;
    }
    // A website has a name and an address, not a program path: its own editor changes it.
    if (browser_->selectedIsWebsite()) {
        openWebsiteEditor(intake::EditorMode::Modify);
        return;
    }
    // The mode goes into state_ before opening, since the editor reads it through editorContext.
    state_.programEditorMode = intake::EditorMode::Modify;
    openProgramEditor();
}

void MainWindow::openProgramEditor()
{
    // The lambda builds and opens the editor; openOnce decides with programEditor_ whether to call
    // it.
    openOnce(programEditor_, *this, [this] {
        auto* editor = new intake::ProgramEditor(editorContext(), this);
        editor->open();
        return editor;
    });
}

void MainWindow::openWebsiteEditor(intake::EditorMode mode)
{
    openOnce(websiteEditor_, *this, [this, mode] {
        auto* editor = new intake::WebsiteEditor(editorContext(), this);
        editor->open(mode);
        return editor;
    });
}

void MainWindow::openTaskWindow()
{
    openOnce(taskWindow_, *this, [this] {
        // The task window writes status parts and the status clock's period back through these
        // callbacks rather than through the window itself.
        tasks::MainWindowLink link{
            [this](int part, const QString& text) { setStatusText(part, text); },
            [this](int milliseconds) { statusClockTimer_->setPeriod(milliseconds); }};
        return new tasks::TaskWindow(
            services_, std::move(link), [this] { return now_(); }, this);
    });
}

void MainWindow::takeDrop(const QStringList& paths)
{
    std::vector<std::string> files;
    // toStdString gives the paths as UTF-8.
    for (const auto& path : paths)
        files.push_back(path.toStdString());
    // applyDrop decides what happens; the steps below act on its outcome in a fixed order,
    // placeholder, recordset, mode, then editor, so the editor opens with the mode already set.
    const auto outcome = intake::applyDrop(intake::droppedText(files), state_.intakePrefill,
                                           intake::fileDropReaders());
    if (outcome.placeholderIconSource)
        browser_->addPlaceholder(*outcome.placeholderIconSource);
    if (outcome.closeRecordset)
        recordset_.close();
    if (outcome.setAddMode)
        state_.programEditorMode = intake::EditorMode::Add;
    if (outcome.editor == intake::EditorToOpen::Program)
        openProgramEditor();
    else if (outcome.editor == intake::EditorToOpen::Website)
        openWebsiteEditor();
}

intake::EditorContext MainWindow::editorContext()
{
    // A fresh context on each call, holding references to long-lived members and a website icon
    // source built from the run location's globe.png.
    return {catalog_,
            *browser_,
            *services_.prompter,
            *services_.files,
            state_.intakePrefill,
            state_.programEditorMode,
            readers::websiteIconSource(location_.file("globe.png"))};
}

} // namespace corvella::mainwindow
