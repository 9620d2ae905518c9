#pragma once

#include "common/date_time_text.h"
#include "platform/services.h"
#include "tasks/task_arming.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;

namespace corvella::tasks {

// What the task window writes into the main window: its status bar parts and the period of
// its status clock (0 stops it).
struct MainWindowLink {
    std::function<void(int part, const QString& text)> setStatusText;
    std::function<void(int milliseconds)> setStatusClockPeriod;
};

// What "开始" armed: the function, when it fires and the program it runs. Changing the radios
// or the program afterwards changes nothing until the task is armed again.
struct ArmedTask {
    TaskFunction function = TaskFunction::None;
    common::LocalDateTime target;
    std::string program;
};

// "计划任务": one scheduled task at a time, armed with "开始" and carried out by the task clock.
// The task lives as long as the window. Its controls' object names are in `taskWindowName`.
class TaskWindow final : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<common::LocalDateTime()>;

    TaskWindow(platform::Services& services, MainWindowLink link, Clock now, QWidget* parent);

    // The task clock's tick: shows the times, fires an armed task that is due.
    void tick();
    // The running-window list filled again from the desktop.
    void refillWindowList();

private:
    void buildFunctionGroup();
    void buildTimeControls();
    void addSpinButtons(QLineEdit* box, int bound);
    void buildBottomRow();
    void setClientHeight(int height);
    void setAlwaysOnTop(bool on);
    void warn(const std::string& text, bool warningIcon);
    TaskFunction checkedFunction() const;
    void functionChosen(TaskFunction function);
    void timingChosen();
    void checkTimeBox(QLineEdit* box, int bound);
    void searchClicked();
    void startClicked();
    std::array<std::string, 3> timeBoxTexts() const;
    std::optional<common::LocalDateTime> composeTarget(const common::LocalDateTime& now) const;
    bool anyItemChecked() const;
    void showArmed();
    void fire(const ArmedTask& task);
    void closeCheckedPrograms();
    void applyOpacity(int position);
    void dockingCheck();

    platform::Services& services_;
    MainWindowLink link_;
    Clock now_;
    std::optional<ArmedTask> armed_;
    std::string chosenProgram_;

    QButtonGroup* functionRadios_ = nullptr;
    QLabel* currentTime_ = nullptr;
    QLabel* remaining_ = nullptr;
    QRadioButton* atTimeRadio_ = nullptr;
    QDateEdit* date_ = nullptr;
    QLabel* countdownHint_ = nullptr;
    std::array<QLineEdit*, 3> timeBoxes_{}; // hours, minutes, seconds
    QSlider* opacity_ = nullptr;
    QLineEdit* programBox_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QListWidget* runningWindows_ = nullptr;
};

} // namespace corvella::tasks
