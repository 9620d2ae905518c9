#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace corvella::common {
class PeriodTimer;
}

namespace corvella::updater {

class DownloadProgress;

// "在线更新": the package's progress and speed, read from the download once a second.
class ProgressWindow final : public QDialog {
    Q_OBJECT
public:
    ProgressWindow(DownloadProgress& progress, QWidget* owner);

    QLabel* 图片框1 = nullptr;
    QLabel* 透明标签1 = nullptr;
    QLabel* 透明标签2 = nullptr;
    QLabel* 透明标签 = nullptr;
    QProgressBar* 进度条1 = nullptr;
    common::PeriodTimer* 时钟 = nullptr;

    // What the timer does every second.
    void showProgress();

private:
    DownloadProgress& progress_;
};

} // namespace corvella::updater
