#pragma once

#include "catalog/advance_connection.h"
#include "catalog/catalog.h"
#include "common/date_time_text.h"
#include "common/run_location.h"
#include "mainwindow/banner.h"
#include "mainwindow/main_state.h"
#include "platform/local_clock.h"
#include "platform/services.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolBar;

namespace corvella::common {
class PeriodTimer;
}
namespace corvella::updatecheck {
class StartupCheck;
}
namespace corvella::tasks {
class TaskWindow;
}
namespace corvella::cleaner {
class CleanerWindow;
}
namespace corvella::intake {
class IconCache;
class ProgramEditor;
class WebsiteEditor;
struct EditorContext;
} // namespace corvella::intake

namespace corvella::mainwindow {

class AboutWindow;
class CategoryBrowser;
class EntryListWidget;
class ToolbarCommands;

struct StartOutcome {
    bool running = false;
    int exitCode = 0;
};

// The launcher's main window "Lumivar": controls at fixed places, the category browser in its
// middle. Member names are the controls' names; each is also the widget's object name.
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    // `advance`, when given, is the catalogue already being opened since program start.
    MainWindow(platform::Services& services, common::RunLocation location,
               catalog::AdvanceConnection* advance = nullptr);
    ~MainWindow() override;

    // The steps that run once the window exists: single instance, update check, catalogue,
    // first listing. When it says not running, the program ends with its exit code.
    StartOutcome start();

    // The three parts of the status bar, numbered from the left.
    void setStatusText(int part, const QString& text);
    QString statusText(int part) const;

    MainState& state() { return state_; }
    // Where the status clock reads the time; tests hand in their own.
    void setTimeSource(std::function<common::LocalDateTime()> now) { now_ = std::move(now); }
    void runToolbarCommand(int index);
    CategoryBrowser& browser() { return *browser_; }

private:
    void buildHeader();
    void buildSearchRow();
    void buildCategoryButtons();
    void buildListAndMenu();
    void buildStatusRow();
    void buildToolbar();
    void connectTimers();
    void showStatusClock();
    void applyBanner(const BannerEffect& effect);
    void bannerStep();
    void synchroniseTime();
    void openAbout();
    void openCleaner();
    bool isOnlyInstance() const;
    bool connectCatalogue();
    void showContextMenu(const QPoint& globalPosition);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void addProgram();
    void modifyProgram();
    void openProgramEditor();
    void openWebsiteEditor(intake::EditorMode mode = intake::EditorMode::Add);
    void openTaskWindow();
    void takeDrop(const QStringList& paths);
    intake::EditorContext editorContext();

    platform::Services& services_;
    common::RunLocation location_;
    catalog::AdvanceConnection* advance_;
    MainState state_;
    catalog::Connection 数据库连接1;
    catalog::Recordset 记录集1;
    catalog::Catalog catalog_;
    std::unique_ptr<intake::IconCache> iconCache_;
    std::unique_ptr<CategoryBrowser> browser_;
    std::unique_ptr<ToolbarCommands> toolbar_;
    std::unique_ptr<updatecheck::StartupCheck> updateCheck_;
    Banner banner_;
    platform::LocalClock localClock_;
    std::function<common::LocalDateTime()> now_;

    QLabel* 图片框1 = nullptr;
    QLabel* 透明标签1 = nullptr;
    common::PeriodTimer* 时钟_显示时间 = nullptr;
    common::PeriodTimer* 时钟_内存优化 = nullptr;
    common::PeriodTimer* 时钟1 = nullptr;
    common::PeriodTimer* 时钟2 = nullptr;
    QToolBar* 工具条1 = nullptr;
    QLineEdit* 编辑框_查找 = nullptr;
    QLabel* 标签2 = nullptr;
    QPushButton* 超级按钮_查找 = nullptr;
    QLabel* 标签 = nullptr;
    QGroupBox* 分组框1 = nullptr;
    EntryListWidget* 超级列表框 = nullptr;
    QStatusBar* 状态条1 = nullptr;
    QLabel* statusParts_[3] = {};
    QLabel* 标签1 = nullptr;
    QMenu* 右键菜单 = nullptr;
    QPointer<intake::ProgramEditor> programEditor_;
    QPointer<intake::WebsiteEditor> websiteEditor_;
    QPointer<AboutWindow> aboutWindow_;
    QPointer<tasks::TaskWindow> taskWindow_;
    QPointer<cleaner::CleanerWindow> cleanerWindow_;
};

} // namespace corvella::mainwindow
