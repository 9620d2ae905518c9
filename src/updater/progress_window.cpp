/*
 * Builds the fixed-size update progress dialog: a background picture with white transparent labels
 * on it, and a 0–100 progress bar below. Every object takes its name from progressWindowName. A
 * PeriodTimer owned by the dialog, given a period of 1000, calls showProgress on each tick.
 * showProgress reads the shared DownloadProgress, sets the bar from received bytes over package
 * size, and shows the count taken from it as the speed.
 */
#include "updater/progress_window.h"

#include "common/period_timer.h"
#include "updater/download_progress.h"
#include "updater/progress_text.h"
#include "updater/progress_window_names.h"

#include <QLabel>
#include <QProgressBar>

namespace corvella::updater {

namespace {
QLabel* labelOnPicture(const char* name, const char* text, QRect geometry, int pointSize,
                       QWidget* picture)
{
    // Labels are children of the picture, so their geometry is relative to it and they are deleted
    // with it.
    auto* label = new QLabel(QString::fromUtf8(text), picture);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(geometry);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = label->font();
    font.setPixelSize(pointSize);
    // Sizes above 14 are bold, so only the 20-pixel product name is; the 14 and 12 labels are not.
    font.setBold(pointSize > 14);
    label->setFont(font);
    label->setStyleSheet("color: white; background: transparent;");
    return label;
}
} // namespace

ProgressWindow::ProgressWindow(DownloadProgress& progress, QWidget* owner)
    : QDialog(owner), progress_(progress)
{
    namespace name = progressWindowName;
    setObjectName(name::window);
    setWindowTitle("在线更新");
    setGeometry(50, 50, 333, 222);
    setFixedSize(333, 222);

    auto* picture = new QLabel(this);
    picture->setObjectName(name::picture);
    picture->setGeometry(0, 0, 328, 152);
    picture->setPixmap(QPixmap(":/corvella/updater.png"));
    labelOnPicture(name::productName, "Lumivar", {24, 12, 96, 32}, 20, picture);
    labelOnPicture(name::caption, "软件在线更新", {80, 48, 120, 24}, 14, picture);
    // Only the speed label is kept for updates; it stays empty until the first tick.
    speed_ = labelOnPicture(name::speed, "", {5, 127, 264, 24}, 12, picture);

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(name::progressBar);
    progressBar_->setGeometry(7, 164, 312, 20);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);

    // The timer is a child of the dialog, so it is deleted with it and stops ticking then.
    auto* refreshTimer = new common::PeriodTimer(this);
    refreshTimer->setObjectName(name::refreshTimer);
    connect(refreshTimer, &common::PeriodTimer::tick, this, &ProgressWindow::showProgress);
    refreshTimer->setPeriod(1000);
}

void ProgressWindow::showProgress()
{
    // If the package size is not yet known (0 or less), the bar stays at 0.
    progressBar_->setValue(progressPosition(progress_.bytesReceived(), progress_.packageSize()));
    speed_->setText(QString::fromStdString(speedText(progress_.takeSpeedCount())));
}

} // namespace corvella::updater
