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

    // What the timer does every second.
    void showProgress();

private:
    DownloadProgress& progress_;
    QLabel* speed_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
};

} // namespace corvella::updater
