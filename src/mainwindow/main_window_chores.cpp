// The main window's chores beside the launcher: the toolbar, the status clock, the memory
// trimmer and the banner.
#include "cleaner/cleaner_window.h"
#include "common/period_timer.h"
#include "common/settings.h"
#include "mainwindow/about_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/status_clock.h"
#include "mainwindow/time_sync.h"
#include "mainwindow/toolbar_commands.h"
#include "mainwindow/window_once.h"
#include "platform/launcher.h"
#include "platform/memory.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QToolBar>

#include <iterator>

namespace corvella::mainwindow {

namespace {
// Pictures of our own, built into the program, so every desktop shows the same ten and
// nothing is looked up while the toolbar paints.
constexpr const char* toolbarPictures[] = {
    "display", "mouse",     "volume",  "tasks", "time_sync",
    "cleaner", "power_off", "restart", "about", "exit",
};
static_assert(std::size(toolbarPictures) == toolbarHints.size());

QIcon toolbarPicture(const char* name)
{
    const QString base = QStringLiteral(":/corvella/toolbar/") + QString::fromUtf8(name);
    QIcon icon;
    icon.addPixmap(QPixmap(base + ".png"));
    icon.addPixmap(QPixmap(base + "@2x.png"));
    return icon;
}
} // namespace

void MainWindow::buildToolbar()
{
    now_ = [this] { return localClock_.now(); };
    ToolbarCommands::Actions actions;
    actions.openTaskWindow = [this] { openTaskWindow(); };
    actions.synchroniseTime = [this] { synchroniseTime(); };
    actions.openAbout = [this] { openAbout(); };
    actions.openCleaner = [this] { openCleaner(); };
    actions.exitProgram = [] { QCoreApplication::exit(0); };
    toolbar_ = std::make_unique<ToolbarCommands>(*services_.launcher, *services_.prompter,
                                                 *services_.power, std::move(actions));
    for (int index = 0; index < static_cast<int>(toolbarHints.size()); ++index) {
        QAction* action = toolbarStrip_->addAction(toolbarPicture(toolbarPictures[index]),
                                                   QString::fromUtf8(toolbarHints[index]));
        action->setObjectName(QString::fromUtf8(toolbarHints[index]));
        action->setToolTip(action->text());
        connect(action, &QAction::triggered, this, [this, index] { runToolbarCommand(index); });
        toolbarStrip_->widgetForAction(action)->setFixedSize(23, 22);
    }
}

void MainWindow::runToolbarCommand(int index)
{
    toolbar_->run(index);
}

void MainWindow::connectTimers()
{
    connect(statusClockTimer_, &common::PeriodTimer::tick, this, &MainWindow::showStatusClock);
    connect(memoryTrimTimer_, &common::PeriodTimer::tick, this, [] { platform::trimMemory(); });
    connect(bannerPauseTimer_, &common::PeriodTimer::tick, this,
            [this] { applyBanner(banner_.pause()); });
    connect(bannerStepTimer_, &common::PeriodTimer::tick, this, &MainWindow::bannerStep);
    bannerLabel_->installEventFilter(this);
    holdBanner(true); // until the window is shown
}

void MainWindow::showStatusClock()
{
    setStatusText(1, QString::fromStdString(statusClockText(now_())));
}

void MainWindow::bannerStep()
{
    // No pump of its own: the event loop handles whatever waits between two steps anyway, and a
    // nested pump sixty times a second would double the cost of every step and let handlers run
    // inside one another.
    applyBanner(banner_.step());
}

void MainWindow::applyBanner(const BannerEffect& effect)
{
    bannerLabel_->move(effect.labelX, bannerLabel_->y());
    const QString text = QString::fromStdString(effect.text);
    if (bannerLabel_->text() != text)
        bannerLabel_->setText(text);
    bannerStepTimer_->setPeriod(effect.stepPeriod);
    bannerPauseTimer_->setPeriod(effect.pausePeriod);
}

// A slide nobody can see costs sixty wake-ups a second for nothing, so the banner stands still
// while the window is hidden or minimised and goes on where it stood once shown again.
void MainWindow::holdBanner(bool held)
{
    bannerPauseTimer_->setHeld(held);
    bannerStepTimer_->setHeld(held);
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        holdBanner(!isVisible() || isMinimized());
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    holdBanner(isMinimized());
}

void MainWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    holdBanner(true);
}

void MainWindow::synchroniseTime()
{
    mainwindow::synchroniseTime(*services_.http, *services_.clock, *services_.prompter,
                                services_.settings->timeUrl,
                                [] { QCoreApplication::processEvents(); });
}

void MainWindow::openAbout()
{
    openOnce(aboutWindow_, *this, [this] { return new AboutWindow(*services_.launcher, this); });
}

void MainWindow::openCleaner()
{
    openOnce(cleanerWindow_, *this, [this] {
        return new cleaner::CleanerWindow(cleaner::makeProfileEffects(services_),
                                          *services_.prompter, this);
    });
}

} // namespace corvella::mainwindow
