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

class QLabel;
class QLineEdit;
class QMenu;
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
namespace corvella::readers {
class IconCache;
}
namespace corvella::intake {
class ProgramEditor;
class WebsiteEditor;
struct EditorContext;
} // namespace corvella::intake

namespace corvella::mainwindow {

class AboutWindow;
class BannerTrack;
class CategoryBrowser;
class EntryListWidget;
class ToolbarCommands;

struct StartOutcome {
    bool running = false;
    int exitCode = 0;
};

// The launcher's main window "Lumivar": controls at fixed places, the category browser in its
// middle. Its controls' object names are in `mainWindowName`.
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
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void holdBanner(bool held);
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
    catalog::Connection connection_;
    catalog::Recordset recordset_;
    catalog::Catalog catalog_;
    std::unique_ptr<readers::IconCache> iconCache_;
    std::unique_ptr<CategoryBrowser> browser_;
    std::unique_ptr<ToolbarCommands> toolbar_;
    std::unique_ptr<updatecheck::StartupCheck> updateCheck_;
    Banner banner_;
    platform::LocalClock localClock_;
    std::function<common::LocalDateTime()> now_;

    common::PeriodTimer* statusClockTimer_ = nullptr;
    common::PeriodTimer* memoryTrimTimer_ = nullptr;
    common::PeriodTimer* bannerPauseTimer_ = nullptr;
    common::PeriodTimer* bannerStepTimer_ = nullptr;
    QToolBar* toolbarStrip_ = nullptr;
    QLineEdit* searchBox_ = nullptr;
    QLabel* searchHint_ = nullptr;
    EntryListWidget* entryList_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* statusParts_[3] = {};
    BannerTrack* bannerTrack_ = nullptr;
    QLabel* bannerLabel_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    QPointer<intake::ProgramEditor> programEditor_;
    QPointer<intake::WebsiteEditor> websiteEditor_;
    QPointer<AboutWindow> aboutWindow_;
    QPointer<tasks::TaskWindow> taskWindow_;
    QPointer<cleaner::CleanerWindow> cleanerWindow_;
};

} // namespace corvella::mainwindow
