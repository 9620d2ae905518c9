/*
 * Builds and runs the scheduled-task window: the user picks a function, an at-time or countdown
 * target and, for running or closing programs, the program or the windows, then arms the task with
 * the start button. startClicked checks the form through armingRefusal, stores the target in
 * armed_ and hands the main window's status bar to the task. A one-second timer calls tick, which
 * shows the countdown and calls fire once it reaches zero. A 100 ms timer docks the window at the
 * top screen edge. Prompts and the file dialog drop the stay-on-top flag while they are open and
 * set it again afterwards.
 */
#include "tasks/task_window.h"

#include "common/file_paths.h"
#include "common/period_timer.h"
#include "common/placed_widget.h"
#include "platform/desktop_windows.h"
#include "platform/file_chooser.h"
#include "platform/launcher.h"
#include "platform/power.h"
#include "platform/process_control.h"
#include "platform/prompter.h"
#include "platform/tune_player.h"
#include "tasks/docking.h"
#include "tasks/program_closing.h"
#include "tasks/task_countdown.h"
#include "tasks/task_window_names.h"

#include <QButtonGroup>
#include <QCursor>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSlider>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace corvella::tasks {

namespace {

using common::place;
namespace name = taskWindowName;

// Start button captions for the idle and the armed state; showArmed switches between them.
constexpr const char* idleCaption = "开始";
constexpr const char* armedCaption = "停止";
// Shown in the remaining-time box whenever no task is armed.
constexpr const char* zeroRemaining = "0时0分0秒";
constexpr const char* closeHint = "****请在下表勾选中欲关闭的程序****";
// Window heights: compact without the running-window list, taller when the close-programs function
// shows it; the width never changes.
constexpr int compactHeight = 190;
constexpr int listHeight = 340;
constexpr int windowWidth = 400;

// Gives clock text such as 9时5分7秒, with no zero padding on the fields.
QString clockText(const common::LocalDateTime& time)
{
    return QString::fromUtf8("%1时%2分%3秒").arg(time.hour).arg(time.minute).arg(time.second);
}

// Where a list item keeps the bytes of the window title it shows.
constexpr int titleBytesRole = Qt::UserRole;

// The stored title bytes are preferred over the displayed text, so a title that is not valid UTF-8
// still matches its window; an item without those bytes falls back to its text.
std::string titleOf(const QListWidgetItem& item)
{
    const QVariant bytes = item.data(titleBytesRole);
    return bytes.isValid() ? bytes.toByteArray().toStdString() : item.text().toStdString();
}
} // namespace

// The controls are built first because the later steps and the timers use the members they set;
// the window starts compact, with the list hidden, and stays on top. Both timers are children of
// the window, so closing it, which deletes it, stops the countdown and the docking.
TaskWindow::TaskWindow(platform::Services& services, MainWindowLink link, Clock now,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services), link_(std::move(link)), now_(std::move(now))
{
    setObjectName(name::window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("计划任务");
    buildFunctionGroup();
    buildTimeControls();
    buildBottomRow();

    runningWindows_->hide();
    setClientHeight(compactHeight);
    // The slider's starting value of 210 is applied here because valueChanged is connected only
    // after that value is set.
    applyOpacity(opacity_->value());
    remaining_->setText(zeroRemaining);
    programBox_->clear();
    setAlwaysOnTop(true);

    // The one-second tick drives the clock, the countdown and the firing; the docking check runs
    // ten times a second.
    auto* taskClock = new common::PeriodTimer(this);
    taskClock->setObjectName(name::taskClock);
    connect(taskClock, &common::PeriodTimer::tick, this, &TaskWindow::tick);
    taskClock->setPeriod(1000);
    auto* dockingClock = new common::PeriodTimer(this);
    dockingClock->setObjectName(name::dockingClock);
    connect(dockingClock, &common::PeriodTimer::tick, this, &TaskWindow::dockingCheck);
    dockingClock->setPeriod(100);
}

void TaskWindow::buildFunctionGroup()
{
    auto* group = place(new QGroupBox("功能选择", this), name::functionGroup, {8, 8, 104, 144});
    // Each radio's id in the group is the function it stands for.
    functionRadios_ = new QButtonGroup(this);
    const struct {
        const char* name;
        const char* text;
        int top;
        TaskFunction function;
    } radios[] = {
        {name::powerOff, "关闭电脑", 14, TaskFunction::PowerOff},
        {name::restart, "重启电脑", 39, TaskFunction::Restart},
        {name::reminder, "事务提醒", 64, TaskFunction::Reminder},
        {name::runProgram, "运行程序", 89, TaskFunction::RunProgram},
        {name::closePrograms, "关闭程序", 115, TaskFunction::ClosePrograms},
    };
    for (const auto& r : radios) {
        auto* radio =
            place(new QRadioButton(QString::fromUtf8(r.text), group), r.name, {8, r.top, 72, 24});
        // Using the enum value as the button id lets checkedFunction cast checkedId back; -1,
        // meaning no radio is checked, maps to None.
        functionRadios_->addButton(radio, static_cast<int>(r.function));
        connect(radio, &QRadioButton::clicked, this,
                [this, function = r.function] { functionChosen(function); });
    }
}

void TaskWindow::buildTimeControls()
{
    auto* nowGroup =
        place(new QGroupBox("当前时间", this), name::currentTimeGroup, {118, 8, 130, 48});
    currentTime_ = place(new QLabel(nowGroup), name::currentTime, {9, 16, 110, 26});
    auto* leftGroup =
        place(new QGroupBox("剩余时间", this), name::remainingGroup, {259, 8, 130, 48});
    remaining_ = place(new QLabel(leftGroup), name::remaining, {9, 16, 110, 26});
    auto* setGroup =
        place(new QGroupBox("设定时间：", this), name::setTimeGroup, {118, 61, 271, 64});
    // These radios sit on the window itself, over the group box's frame; their own button group
    // makes them exclusive as a pair, apart from the function radios.
    atTimeRadio_ = place(new QRadioButton("定时", this), name::atTime, {186, 56, 48, 24});
    auto* countdownRadio =
        place(new QRadioButton("倒计时", this), name::countdown, {234, 56, 56, 24});
    atTimeRadio_->setChecked(true);
    auto* timing = new QButtonGroup(this);
    timing->addButton(atTimeRadio_);
    timing->addButton(countdownRadio);
    connect(atTimeRadio_, &QRadioButton::clicked, this, &TaskWindow::timingChosen);
    connect(countdownRadio, &QRadioButton::clicked, this, &TaskWindow::timingChosen);

    date_ = place(new QDateEdit(setGroup), name::date, {6, 28, 106, 24});
    date_->setCalendarPopup(true);
    date_->setDisplayFormat("yyyy-MM-dd");
    // The date picker starts at today's date as the given clock reports it, not as the system
    // clock does.
    const auto today = now_();
    date_->setDate(QDate(today.year, today.month, today.day));
    // The hint takes the date picker's place; timingChosen shows one or the other.
    countdownHint_ =
        place(new QLabel("请输入倒计时间：", setGroup), name::countdownHint, {6, 28, 106, 24});
    countdownHint_->hide();

    const struct {
        const char* name;
        const char* unitName;
        const char* unit;
        int left;
        int bound;
    } boxes[] = {
        {name::hours, name::hoursUnit, "时", 112, 23},
        {name::minutes, name::minutesUnit, "分", 164, 59},
        {name::seconds, name::secondsUnit, "秒", 217, 59},
    };
    // One validator serves all three boxes and lets only digits through, so boxNumber reads the
    // whole text; an empty box reads as 0.
    auto* digitsOnly = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        const auto& b = boxes[i];
        auto* box = place(new QLineEdit("0", setGroup), b.name, {b.left, 28, 20, 24});
        timeBoxes_[i] = box;
        box->setValidator(digitsOnly);
        // The bound is 23 for hours and 59 for minutes and seconds, and both the spin buttons and
        // the range check use it.
        addSpinButtons(box, b.bound);
        place(new QLabel(QString::fromUtf8(b.unit), setGroup), b.unitName,
              {b.left + 39, 28, 12, 24});
        // Every edit is checked at once: typing 60 into the minutes box gives 60, which is above
        // 59, so the box is cleared and the range message appears.
        connect(box, &QLineEdit::textChanged, this,
                [this, box, bound = b.bound] { checkTimeBox(box, bound); });
    }
}

// Adds up and down arrow buttons to the right of the box, on the box's parent and named after the
// box. Each click reads the box, steps it by one and clamps the result to 0..bound, so 23 stays 23
// on the hours up arrow and 0 stays 0 going down. Holding a button repeats the step.
void TaskWindow::addSpinButtons(QLineEdit* box, int bound)
{
    // Stepping stays within the bounds, so the buttons never bring up the range message.
    const struct {
        const char* suffix;
        Qt::ArrowType arrow;
        int top;
        int step;
    } buttons[] = {{name::stepUpEnding, Qt::UpArrow, 28, 1},
                   {name::stepDownEnding, Qt::DownArrow, 40, -1}};
    for (const auto& b : buttons) {
        auto* button = new QToolButton(box->parentWidget());
        button->setObjectName(box->objectName() + QString::fromUtf8(b.suffix));
        button->setGeometry(box->x() + 20, b.top, 16, 12);
        button->setArrowType(b.arrow);
        button->setAutoRepeat(true);
        connect(button, &QToolButton::clicked, this, [box, bound, step = b.step] {
            const auto value =
                std::clamp<std::int64_t>(boxNumber(box->text().toStdString()) + step, 0, bound);
            // The new text still passes through textChanged and checkTimeBox, but a clamped value
            // never trips the range message.
            box->setText(QString::number(value));
        });
    }
}

void TaskWindow::buildBottomRow()
{
    place(new QLabel("透明度", this), name::opacityLabel, {120, 129, 40, 24});
    opacity_ = place(new QSlider(Qt::Horizontal, this), name::opacity, {163, 136, 224, 14});
    // A range of 20..255 keeps the window from going fully transparent; applyOpacity divides by
    // 255, so the starting 210 gives about 82% opacity.
    opacity_->setRange(20, 255);
    opacity_->setValue(210);
    opacity_->setPageStep(5);
    opacity_->setSingleStep(10);
    connect(opacity_, &QSlider::valueChanged, this, &TaskWindow::applyOpacity);

    auto* chooseButton =
        place(new QPushButton("选择程序", this), name::chooseProgram, {8, 160, 60, 24});
    programBox_ = place(new QLineEdit(this), name::programBox, {72, 160, 224, 24});
    startButton_ = place(new QPushButton(idleCaption, this), name::start, {299, 160, 40, 24});
    auto* closeButton = place(new QPushButton("关闭", this), name::close, {348, 160, 40, 24});
    runningWindows_ = place(new QListWidget(this), name::runningWindows, {7, 200, 380, 130});
    connect(chooseButton, &QPushButton::clicked, this, &TaskWindow::searchClicked);
    connect(startButton_, &QPushButton::clicked, this, &TaskWindow::startClicked);
    // Closing deletes the window, because the constructor sets WA_DeleteOnClose.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void TaskWindow::setClientHeight(int height)
{
    setFixedSize(windowWidth, height);
}

void TaskWindow::setAlwaysOnTop(bool on)
{
    const Qt::WindowFlags flags =
        on ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint;
    // QWidget::setWindowFlags would make a new native window (it flickers, may move and gets
    // another id); the native window that exists is told instead, and the widget only notes it.
    overrideWindowFlags(flags);
    // Before the window is first shown it has no native handle; the flags noted on the widget then
    // take effect when that handle is created.
    if (QWindow* window = windowHandle())
        window->setFlags(flags);
}

// Shows a message through the prompter while the window is briefly not on top, so the message is
// not covered by it; warningIcon picks the warning title and icon over the plain information ones.
void TaskWindow::warn(const std::string& text, bool warningIcon)
{
    setAlwaysOnTop(false);
    services_.prompter->show(
        {text, warningIcon ? "警告..." : "信息：",
         warningIcon ? platform::MessageIcon::Warning : platform::MessageIcon::None,
         platform::MessageButtons::Ok});
    setAlwaysOnTop(true);
}

// The caption follows the task; nothing reads it back.
void TaskWindow::showArmed()
{
    startButton_->setText(armed_ ? armedCaption : idleCaption);
}

TaskFunction TaskWindow::checkedFunction() const
{
    const int checked = functionRadios_->checkedId();
    return checked == -1 ? TaskFunction::None : static_cast<TaskFunction>(checked);
}

// Choosing Close programs reveals the list, makes the window taller, puts a hint in the program
// box and fills the list. Any other choice hides the list and empties the box, which removes a
// shown program name while chosenProgram_ is kept.
void TaskWindow::functionChosen(TaskFunction function)
{
    const bool closing = function == TaskFunction::ClosePrograms;
    runningWindows_->setVisible(closing);
    setClientHeight(closing ? listHeight : compactHeight);
    programBox_->setText(closing ? QString::fromUtf8(closeHint) : QString());
    if (closing)
        refillWindowList();
}

// Swaps the date picker for the countdown hint; the same time boxes serve both modes.
void TaskWindow::timingChosen()
{
    const bool atTime = atTimeRadio_->isChecked();
    date_->setVisible(atTime);
    countdownHint_->setVisible(!atTime);
}

// A value above the bound shows a range message that names it, such as 0--23 for hours, then
// empties the box and focuses it. Emptying fires textChanged again, and that check passes because
// an empty box reads as 0.
void TaskWindow::checkTimeBox(QLineEdit* box, int bound)
{
    if (boxNumber(box->text().toStdString()) <= bound)
        return;
    setAlwaysOnTop(false);
    services_.prompter->show(
        {"超出时间范围，请重新输入！\r\n时间范围是：0--" + std::to_string(bound), "信息：",
         platform::MessageIcon::None, platform::MessageButtons::Ok});
    box->clear();
    box->setFocus();
    setAlwaysOnTop(true);
}

// With Close programs picked, this button refreshes the window list instead of choosing a file.
void TaskWindow::searchClicked()
{
    if (checkedFunction() == TaskFunction::ClosePrograms) {
        refillWindowList();
        return;
    }
    // Like the messages, the dialog has no owner: it would open behind this window.
    setAlwaysOnTop(false);
    // A cancelled dialog keeps the earlier choice; the box shows only the file name, after a
    // leading blank.
    if (auto file = services_.files->chooseFile({"所有文件|*", ""}))
        chosenProgram_ = *file;
    setAlwaysOnTop(true);
    const std::string_view name = common::fileNameOf(chosenProgram_);
    programBox_->setText(QLatin1Char(' ') +
                         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

// Lists every visible window that has a title, except the one titled Program Manager, each
// unchecked and with its raw title bytes kept for closing; refilling drops any earlier ticks.
void TaskWindow::refillWindowList()
{
    runningWindows_->clear();
    for (const auto& window : services_.windows->visibleWindows()) {
        if (window.title.empty() || window.title == "Program Manager")
            continue;
        // The title's own bytes go with the item: one that is no valid UTF-8 shows with
        // replacement marks, and its text would no longer find the window.
        auto* item = new QListWidgetItem(QString::fromStdString(window.title), runningWindows_);
        item->setData(titleBytesRole, QByteArray::fromStdString(window.title));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

bool TaskWindow::anyItemChecked() const
{
    for (int row = 0; row < runningWindows_->count(); ++row)
        if (runningWindows_->item(row)->checkState() == Qt::Checked)
            return true;
    return false;
}

std::array<std::string, 3> TaskWindow::timeBoxTexts() const
{
    return {timeBoxes_[0]->text().toStdString(), timeBoxes_[1]->text().toStdString(),
            timeBoxes_[2]->text().toStdString()};
}

// At-time mode builds the date-time text and parses it, so an invalid time gives nothing.
// Countdown mode adds the box values to now minus one second: boxes 0, 1 and 5 give now plus 64
// seconds.
std::optional<common::LocalDateTime>
TaskWindow::composeTarget(const common::LocalDateTime& now) const
{
    const std::array<std::string, 3> boxes = timeBoxTexts();
    if (atTimeRadio_->isChecked()) {
        const QDate date = date_->date();
        return common::parseDateTimeText(atTimeText(date.year(), date.month(), date.day(), boxes));
    }
    return plusSeconds(now, boxNumber(boxes[0]) * 3600 + boxNumber(boxes[1]) * 60 +
                                boxNumber(boxes[2]) - 1);
}

// The same button disarms a running task: the target is dropped, the countdown text is reset, and
// the next tick gives the status bar back to the clock.
void TaskWindow::startClicked()
{
    if (armed_) {
        armed_.reset();
        showArmed();
        remaining_->setText(zeroRemaining);
        return;
    }
    const auto now = now_();
    const auto target = composeTarget(now);

    ArmingForm form;
    form.function = checkedFunction();
    form.anyItemChecked = anyItemChecked();
    form.atTime = atTimeRadio_->isChecked();
    // secondsToTarget stays empty when the target does not parse, and armingRefusal reports that
    // as a past time in at-time mode.
    if (target)
        form.secondsToTarget = secondsBetween(now_(), *target);
    form.boxes = timeBoxTexts();
    form.programBox = programBox_->text().toStdString();
    if (const auto refusal = armingRefusal(form)) {
        warn(*refusal, true);
        return;
    }
    // The status bar clock is stopped and the bar shows the task title and its kind; a task whose
    // function is None passes the checks but leaves the bar alone.
    if (form.function != TaskFunction::None) {
        link_.setStatusClockPeriod(0);
        link_.setStatusText(0, "计划任务");
        link_.setStatusText(1, QString::fromUtf8(statusTextOf(form.function)));
    }
    armed_ = ArmedTask{form.function, target.value_or(now), chosenProgram_};
    showArmed();
    // Ticking at once shows the countdown without waiting up to a second, and fires a task whose
    // countdown is already zero.
    tick();
}

// Runs every second: it updates the clock, works out the countdown again from the current time
// instead of counting down, and fires when all three parts reach 0. The task is cleared before
// fire runs, so showArmed inside fire restores the idle caption.
void TaskWindow::tick()
{
    const auto now = now_();
    currentTime_->setText(clockText(now));
    if (!armed_) {
        remaining_->setText(zeroRemaining);
    } else {
        const Countdown left = countdown(secondsBetween(now, armed_->target));
        remaining_->setText(QString::fromStdString(left.text()));
        if (left.fires())
            fire(*std::exchange(armed_, std::nullopt));
    }
    // Whenever nothing is armed, including right after firing or disarming, the status bar goes
    // back to the running clock.
    if (!armed_) {
        link_.setStatusText(0, "现在时间");
        link_.setStatusClockPeriod(1000);
    }
}

// Power-off and restart go to the power service with the second argument set to true. Run program
// and Reminder play a tune only when the program box is empty. Close programs ends every ticked
// entry and then rebuilds the list.
void TaskWindow::fire(const ArmedTask& task)
{
    showArmed();
    // The program box is read when the task fires, not when it was armed, so the tune depends on
    // what the box holds at that moment.
    const bool noText = programBox_->text().isEmpty();
    switch (task.function) {
    case TaskFunction::PowerOff:
        services_.power->request(platform::PowerAction::PowerOff, true);
        break;
    case TaskFunction::Restart:
        services_.power->request(platform::PowerAction::Restart, true);
        break;
    case TaskFunction::RunProgram:
        if (noText)
            services_.tunes->play(platform::Tune::Cue);
        services_.launcher->openThroughShell(task.program);
        break;
    case TaskFunction::ClosePrograms:
        closeCheckedPrograms();
        refillWindowList();
        break;
    case TaskFunction::Reminder:
        if (noText)
            services_.tunes->play(platform::Tune::Melody);
        break;
    case TaskFunction::None: break;
    }
}

// Uses the list as it stood when it was last filled; each ticked title is looked up again now, so
// if no window has that title any more, it is taken as an executable name instead.
void TaskWindow::closeCheckedPrograms()
{
    for (int row = 0; row < runningWindows_->count(); ++row) {
        const QListWidgetItem* item = runningWindows_->item(row);
        if (item->checkState() == Qt::Checked)
            closeProgramTitled(titleOf(*item), *services_.windows, *services_.processControl);
    }
}

void TaskWindow::applyOpacity(int position)
{
    setWindowOpacity(opacityFromSlider(position) / 255.0);
}

// Compares the frame, decorations included, with the primary screen's height; nothing happens when
// there is no primary screen, and the window only ever moves vertically.
void TaskWindow::dockingCheck()
{
    const QRect frame = frameGeometry();
    const QPoint pointer = QCursor::pos();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const auto top = dockingStep({frame.left(), frame.top(), frame.width(), frame.height()},
                                 {pointer.x(), pointer.y()}, screen->geometry().height());
    if (top)
        move(frame.left(), *top);
}

} // namespace corvella::tasks
