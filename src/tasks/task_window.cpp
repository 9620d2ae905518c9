#include "tasks/task_window.h"

#include "common/file_chooser.h"
#include "common/period_timer.h"
#include "common/placed_widget.h"
#include "common/prompter.h"
#include "platform/desktop_windows.h"
#include "platform/launcher.h"
#include "platform/power.h"
#include "platform/process_control.h"
#include "platform/tune_player.h"
#include "tasks/docking.h"
#include "tasks/program_closing.h"
#include "tasks/task_countdown.h"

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

namespace corvella::tasks {

namespace {

using common::place;

constexpr const char* idleCaption = "开始";
constexpr const char* armedCaption = "停止";
constexpr const char* zeroRemaining = "0时0分0秒";
constexpr const char* closeHint = "****请在下表勾选中欲关闭的程序****";
constexpr int compactHeight = 190;
constexpr int listHeight = 340;
constexpr int windowWidth = 400;

QString clockText(const common::LocalDateTime& time)
{
    return QString::fromUtf8("%1时%2分%3秒").arg(time.hour).arg(time.minute).arg(time.second);
}

// Where a list item keeps the bytes of the window title it shows.
constexpr int titleBytesRole = Qt::UserRole;

std::string titleOf(const QListWidgetItem& item)
{
    const QVariant bytes = item.data(titleBytesRole);
    return bytes.isValid() ? bytes.toByteArray().toStdString() : item.text().toStdString();
}

std::string fileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

TaskWindow::TaskWindow(platform::Services& services, MainWindowLink link, Clock now,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services), link_(std::move(link)), now_(std::move(now))
{
    setObjectName("计划任务窗口");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("计划任务");
    buildFunctionGroup();
    buildTimeControls();
    buildBottomRow();

    选择列表框1->hide();
    setClientHeight(compactHeight);
    applyOpacity(滑块条1->value());
    倒计时->setText(zeroRemaining);
    编辑框1->clear();
    setAlwaysOnTop(true);

    当前时钟 = new common::PeriodTimer(this);
    当前时钟->setObjectName("当前时钟");
    connect(当前时钟, &common::PeriodTimer::tick, this, &TaskWindow::tick);
    当前时钟->setPeriod(1000);
    伸缩窗口时钟 = new common::PeriodTimer(this);
    伸缩窗口时钟->setObjectName("伸缩窗口时钟");
    connect(伸缩窗口时钟, &common::PeriodTimer::tick, this, &TaskWindow::dockingCheck);
    伸缩窗口时钟->setPeriod(100);
}

void TaskWindow::buildFunctionGroup()
{
    分组框4 = place(new QGroupBox("功能选择", this), "分组框4", {8, 8, 104, 144});
    functionRadios_ = new QButtonGroup(this);
    const struct {
        QRadioButton** radio;
        const char* name;
        const char* text;
        int top;
        TaskFunction function;
    } radios[] = {
        {&单选_关机, "单选_关机", "关闭电脑", 14, TaskFunction::PowerOff},
        {&单选_重启, "单选_重启", "重启电脑", 39, TaskFunction::Restart},
        {&单选_提醒, "单选_提醒", "事务提醒", 64, TaskFunction::Reminder},
        {&单选_运行, "单选_运行", "运行程序", 89, TaskFunction::RunProgram},
        {&单选_关闭, "单选_关闭", "关闭程序", 115, TaskFunction::ClosePrograms},
    };
    for (const auto& r : radios) {
        *r.radio =
            place(new QRadioButton(QString::fromUtf8(r.text), 分组框4), r.name, {8, r.top, 72, 24});
        functionRadios_->addButton(*r.radio);
        connect(*r.radio, &QRadioButton::clicked, this,
                [this, function = r.function] { functionChosen(function); });
    }
}

void TaskWindow::buildTimeControls()
{
    分组框1 = place(new QGroupBox("当前时间", this), "分组框1", {118, 8, 130, 48});
    当前时 = place(new QLabel(分组框1), "当前时", {9, 16, 110, 26});
    分组框2 = place(new QGroupBox("剩余时间", this), "分组框2", {259, 8, 130, 48});
    倒计时 = place(new QLabel(分组框2), "倒计时", {9, 16, 110, 26});
    分组框3 = place(new QGroupBox("设定时间：", this), "分组框3", {118, 61, 271, 64});
    单选_定时 = place(new QRadioButton("定时", this), "单选_定时", {186, 56, 48, 24});
    单选_倒计时 = place(new QRadioButton("倒计时", this), "单选_倒计时", {234, 56, 56, 24});
    单选_定时->setChecked(true);
    timingRadios_ = new QButtonGroup(this);
    timingRadios_->addButton(单选_定时);
    timingRadios_->addButton(单选_倒计时);
    connect(单选_定时, &QRadioButton::clicked, this, &TaskWindow::timingChosen);
    connect(单选_倒计时, &QRadioButton::clicked, this, &TaskWindow::timingChosen);

    日期框1 = place(new QDateEdit(分组框3), "日期框1", {6, 28, 106, 24});
    日期框1->setCalendarPopup(true);
    日期框1->setDisplayFormat("yyyy-MM-dd");
    const auto today = now_();
    日期框1->setDate(QDate(today.year, today.month, today.day));
    标签1 = place(new QLabel("请输入倒计时间：", 分组框3), "标签1", {6, 28, 106, 24});
    标签1->hide();

    const struct {
        QLineEdit** box;
        const char* name;
        const char* unitName;
        const char* unit;
        int left;
        int bound;
    } boxes[] = {
        {&编辑框_时, "编辑框_时", "标签_时", "时", 112, 23},
        {&编辑框_分, "编辑框_分", "标签_分", "分", 164, 59},
        {&编辑框_秒, "编辑框_秒", "标签_秒", "秒", 217, 59},
    };
    auto* digitsOnly = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    for (const auto& b : boxes) {
        *b.box = place(new QLineEdit("0", 分组框3), b.name, {b.left, 28, 20, 24});
        (*b.box)->setValidator(digitsOnly);
        addSpinButtons(*b.box, b.bound);
        place(new QLabel(QString::fromUtf8(b.unit), 分组框3), b.unitName,
              {b.left + 39, 28, 12, 24});
        connect(*b.box, &QLineEdit::textChanged, this,
                [this, box = *b.box, bound = b.bound] { checkTimeBox(box, bound); });
    }
}

void TaskWindow::addSpinButtons(QLineEdit* box, int bound)
{
    // Stepping stays within the bounds, so the buttons never bring up the range message.
    const struct {
        const char* suffix;
        Qt::ArrowType arrow;
        int top;
        int step;
    } buttons[] = {{"_上", Qt::UpArrow, 28, 1}, {"_下", Qt::DownArrow, 40, -1}};
    for (const auto& b : buttons) {
        auto* button = new QToolButton(box->parentWidget());
        button->setObjectName(box->objectName() + QString::fromUtf8(b.suffix));
        button->setGeometry(box->x() + 20, b.top, 16, 12);
        button->setArrowType(b.arrow);
        button->setAutoRepeat(true);
        connect(button, &QToolButton::clicked, this, [box, bound, step = b.step] {
            const auto value =
                std::clamp<std::int64_t>(boxNumber(box->text().toStdString()) + step, 0, bound);
            box->setText(QString::number(value));
        });
    }
}

void TaskWindow::buildBottomRow()
{
    标签5 = place(new QLabel("透明度", this), "标签5", {120, 129, 40, 24});
    滑块条1 = place(new QSlider(Qt::Horizontal, this), "滑块条1", {163, 136, 224, 14});
    滑块条1->setRange(20, 255);
    滑块条1->setValue(210);
    滑块条1->setPageStep(5);
    滑块条1->setSingleStep(10);
    connect(滑块条1, &QSlider::valueChanged, this, &TaskWindow::applyOpacity);

    按钮_搜索程序 = place(new QPushButton("选择程序", this), "按钮_搜索程序", {8, 160, 60, 24});
    编辑框1 = place(new QLineEdit(this), "编辑框1", {72, 160, 224, 24});
    按钮_开始 = place(new QPushButton(idleCaption, this), "按钮_开始", {299, 160, 40, 24});
    按钮_关闭 = place(new QPushButton("关闭", this), "按钮_关闭", {348, 160, 40, 24});
    选择列表框1 = place(new QListWidget(this), "选择列表框1", {7, 200, 380, 130});
    connect(按钮_搜索程序, &QPushButton::clicked, this, &TaskWindow::searchClicked);
    connect(按钮_开始, &QPushButton::clicked, this, &TaskWindow::startClicked);
    connect(按钮_关闭, &QPushButton::clicked, this, &QWidget::close);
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
    if (QWindow* window = windowHandle())
        window->setFlags(flags);
}

void TaskWindow::warn(const std::string& text, bool warningIcon)
{
    setAlwaysOnTop(false);
    services_.prompter->show(
        {text, warningIcon ? "警告..." : "信息：",
         warningIcon ? common::MessageIcon::Warning : common::MessageIcon::None,
         common::MessageButtons::Ok});
    setAlwaysOnTop(true);
}

bool TaskWindow::armed() const
{
    return 按钮_开始->text() == QString::fromUtf8(armedCaption);
}

TaskFunction TaskWindow::checkedFunction() const
{
    if (单选_关机->isChecked())
        return TaskFunction::PowerOff;
    if (单选_重启->isChecked())
        return TaskFunction::Restart;
    if (单选_提醒->isChecked())
        return TaskFunction::Reminder;
    if (单选_运行->isChecked())
        return TaskFunction::RunProgram;
    if (单选_关闭->isChecked())
        return TaskFunction::ClosePrograms;
    return TaskFunction::None;
}

void TaskWindow::functionChosen(TaskFunction function)
{
    const bool closing = function == TaskFunction::ClosePrograms;
    选择列表框1->setVisible(closing);
    setClientHeight(closing ? listHeight : compactHeight);
    编辑框1->setText(closing ? QString::fromUtf8(closeHint) : QString());
    if (closing)
        refillWindowList();
}

void TaskWindow::timingChosen()
{
    const bool atTime = 单选_定时->isChecked();
    日期框1->setVisible(atTime);
    标签1->setVisible(!atTime);
}

void TaskWindow::checkTimeBox(QLineEdit* box, int bound)
{
    if (boxNumber(box->text().toStdString()) <= bound)
        return;
    setAlwaysOnTop(false);
    services_.prompter->show(
        {"超出时间范围，请重新输入！\r\n时间范围是：0--" + std::to_string(bound), "信息：",
         common::MessageIcon::None, common::MessageButtons::Ok});
    box->clear();
    box->setFocus();
    setAlwaysOnTop(true);
}

void TaskWindow::searchClicked()
{
    if (单选_关闭->isChecked()) {
        refillWindowList();
        return;
    }
    // Like the messages, the dialog has no owner: it would open behind this window.
    setAlwaysOnTop(false);
    if (auto file = services_.files->chooseFile({"所有文件|*", ""}))
        chosenProgram_ = *file;
    setAlwaysOnTop(true);
    编辑框1->setText(QString::fromStdString(" " + fileNameOf(chosenProgram_)));
}

void TaskWindow::refillWindowList()
{
    选择列表框1->clear();
    for (const auto& window : services_.windows->visibleWindows()) {
        if (window.title.empty() || window.title == "Program Manager")
            continue;
        // The title's own bytes go with the item: one that is no valid UTF-8 shows with
        // replacement marks, and its text would no longer find the window.
        auto* item = new QListWidgetItem(QString::fromStdString(window.title), 选择列表框1);
        item->setData(titleBytesRole, QByteArray::fromStdString(window.title));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

bool TaskWindow::anyItemChecked() const
{
    for (int row = 0; row < 选择列表框1->count(); ++row)
        if (选择列表框1->item(row)->checkState() == Qt::Checked)
            return true;
    return false;
}

std::optional<common::LocalDateTime>
TaskWindow::composeTarget(const common::LocalDateTime& now) const
{
    const std::array<std::string, 3> boxes = {编辑框_时->text().toStdString(),
                                              编辑框_分->text().toStdString(),
                                              编辑框_秒->text().toStdString()};
    if (单选_定时->isChecked()) {
        const QDate date = 日期框1->date();
        return common::parseDateTimeText(atTimeText(date.year(), date.month(), date.day(), boxes));
    }
    return plusSeconds(now, boxNumber(boxes[0]) * 3600 + boxNumber(boxes[1]) * 60 +
                                boxNumber(boxes[2]) - 1);
}

void TaskWindow::startClicked()
{
    if (armed()) {
        按钮_开始->setText(idleCaption);
        倒计时->setText(zeroRemaining);
        return;
    }
    const auto now = now_();
    target_ = composeTarget(now);

    ArmingForm form;
    form.function = checkedFunction();
    form.anyItemChecked = anyItemChecked();
    form.atTime = 单选_定时->isChecked();
    if (target_)
        form.secondsToTarget = secondsBetween(now_(), *target_);
    form.boxes = {编辑框_时->text().toStdString(), 编辑框_分->text().toStdString(),
                  编辑框_秒->text().toStdString()};
    form.programBox = 编辑框1->text().toStdString();
    if (const auto refusal = armingRefusal(form)) {
        warn(*refusal, true);
        return;
    }
    if (form.function != TaskFunction::None) {
        link_.setStatusClockPeriod(0);
        link_.setStatusText(0, "计划任务");
        link_.setStatusText(1, QString::fromUtf8(statusTextOf(form.function)));
    }
    按钮_开始->setText(armedCaption);
    tick();
}

void TaskWindow::tick()
{
    const auto now = now_();
    当前时->setText(clockText(now));
    if (!armed()) {
        倒计时->setText(zeroRemaining);
    } else {
        const Countdown left = countdown(secondsBetween(now, *target_));
        倒计时->setText(QString::fromStdString(left.text()));
        if (left.fires())
            fire();
    }
    if (!armed()) {
        link_.setStatusText(0, "现在时间");
        link_.setStatusClockPeriod(1000);
    }
}

void TaskWindow::fire()
{
    按钮_开始->setText(idleCaption);
    if (单选_关机->isChecked())
        services_.power->request(platform::PowerAction::PowerOff, true);
    if (单选_重启->isChecked())
        services_.power->request(platform::PowerAction::Restart, true);
    if (单选_运行->isChecked()) {
        if (编辑框1->text().isEmpty())
            services_.tunes->play(platform::Tune::Cue);
        services_.launcher->openThroughShell(chosenProgram_);
    }
    if (单选_关闭->isChecked()) {
        closeCheckedPrograms();
        refillWindowList();
    }
    if (单选_提醒->isChecked() && 编辑框1->text().isEmpty())
        services_.tunes->play(platform::Tune::Melody);
}

void TaskWindow::closeCheckedPrograms()
{
    for (int row = 0; row < 选择列表框1->count(); ++row) {
        const QListWidgetItem* item = 选择列表框1->item(row);
        if (item->checkState() == Qt::Checked)
            closeProgramTitled(titleOf(*item), *services_.windows, *services_.processControl);
    }
}

void TaskWindow::applyOpacity(int position)
{
    setWindowOpacity(opacityFromSlider(position) / 255.0);
}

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
