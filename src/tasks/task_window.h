#pragma once

#include "common/date_time_text.h"
#include "platform/services.h"
#include "tasks/task_arming.h"

#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;

namespace corvella::common {
class PeriodTimer;
}

namespace corvella::tasks {

// What the task window writes into the main window: its status bar parts and the period of
// its status clock (0 stops it).
struct MainWindowLink {
    std::function<void(int part, const QString& text)> setStatusText;
    std::function<void(int milliseconds)> setStatusClockPeriod;
};

// "计划任务": one scheduled task at a time, armed with "开始" and carried out by the task clock.
// The task lives as long as the window. Member names are the controls' names; each is also
// the widget's object name.
class TaskWindow final : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<common::LocalDateTime()>;

    TaskWindow(platform::Services& services, MainWindowLink link, Clock now, QWidget* parent);

    // The task clock's tick: shows the times, fires an armed task that is due.
    void tick();
    // The running-window list filled again from the desktop.
    void refillWindowList();
    bool armed() const;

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
    std::optional<common::LocalDateTime> composeTarget(const common::LocalDateTime& now) const;
    bool anyItemChecked() const;
    void fire();
    void closeCheckedPrograms();
    void applyOpacity(int position);
    void dockingCheck();

    platform::Services& services_;
    MainWindowLink link_;
    Clock now_;
    std::optional<common::LocalDateTime> target_;
    std::string chosenProgram_;

    QGroupBox* 分组框4 = nullptr;
    QRadioButton* 单选_关机 = nullptr;
    QRadioButton* 单选_重启 = nullptr;
    QRadioButton* 单选_提醒 = nullptr;
    QRadioButton* 单选_运行 = nullptr;
    QRadioButton* 单选_关闭 = nullptr;
    QButtonGroup* functionRadios_ = nullptr;
    QGroupBox* 分组框1 = nullptr;
    QLabel* 当前时 = nullptr;
    QGroupBox* 分组框2 = nullptr;
    QLabel* 倒计时 = nullptr;
    QRadioButton* 单选_定时 = nullptr;
    QRadioButton* 单选_倒计时 = nullptr;
    QButtonGroup* timingRadios_ = nullptr;
    QGroupBox* 分组框3 = nullptr;
    QDateEdit* 日期框1 = nullptr;
    QLabel* 标签1 = nullptr;
    QLineEdit* 编辑框_时 = nullptr;
    QLineEdit* 编辑框_分 = nullptr;
    QLineEdit* 编辑框_秒 = nullptr;
    QLabel* 标签5 = nullptr;
    QSlider* 滑块条1 = nullptr;
    QPushButton* 按钮_搜索程序 = nullptr;
    QLineEdit* 编辑框1 = nullptr;
    QPushButton* 按钮_开始 = nullptr;
    QPushButton* 按钮_关闭 = nullptr;
    QListWidget* 选择列表框1 = nullptr;
    common::PeriodTimer* 当前时钟 = nullptr;
    common::PeriodTimer* 伸缩窗口时钟 = nullptr;
};

} // namespace corvella::tasks
