#include "updater/progress_window.h"

#include "common/period_timer.h"
#include "updater/download_progress.h"
#include "updater/progress_text.h"

#include <QLabel>
#include <QProgressBar>

namespace corvella::updater {

namespace {
QLabel* labelOnPicture(const char* name, const char* text, QRect geometry, int pointSize,
                       QWidget* picture)
{
    auto* label = new QLabel(QString::fromUtf8(text), picture);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(geometry);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = label->font();
    font.setPixelSize(pointSize);
    font.setBold(pointSize > 14);
    label->setFont(font);
    label->setStyleSheet("color: white; background: transparent;");
    return label;
}
} // namespace

ProgressWindow::ProgressWindow(DownloadProgress& progress, QWidget* owner)
    : QDialog(owner), progress_(progress)
{
    setObjectName("在线更新");
    setWindowTitle("在线更新");
    setGeometry(50, 50, 333, 222);
    setFixedSize(333, 222);

    图片框1 = new QLabel(this);
    图片框1->setObjectName("图片框1");
    图片框1->setGeometry(0, 0, 328, 152);
    图片框1->setPixmap(QPixmap(":/corvella/updater.png"));
    透明标签1 = labelOnPicture("透明标签1", "Lumivar", {24, 12, 96, 32}, 20, 图片框1);
    透明标签2 = labelOnPicture("透明标签2", "软件在线更新", {80, 48, 120, 24}, 14, 图片框1);
    透明标签 = labelOnPicture("透明标签", "", {5, 127, 264, 24}, 12, 图片框1);

    进度条1 = new QProgressBar(this);
    进度条1->setObjectName("进度条1");
    进度条1->setGeometry(7, 164, 312, 20);
    进度条1->setRange(0, 100);
    进度条1->setValue(0);

    时钟 = new common::PeriodTimer(this);
    时钟->setObjectName("时钟");
    connect(时钟, &common::PeriodTimer::tick, this, &ProgressWindow::showProgress);
    时钟->setPeriod(1000);
}

void ProgressWindow::showProgress()
{
    进度条1->setValue(progressPosition(progress_.bytesReceived(), progress_.packageSize()));
    透明标签->setText(QString::fromStdString(speedText(progress_.takeSpeedCount())));
}

} // namespace corvella::updater
