#include "intake/program_editor.h"

#include "catalog/catalog.h"
#include "common/file_chooser.h"
#include "common/prompter.h"
#include "intake/catalogue_failure.h"
#include "intake/editor_layout.h"
#include "intake/entry_host.h"
#include "intake/icon_preview.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace corvella::intake {

namespace {
constexpr const char* iconFilter = "图标文件|*.ico;*.ilc;*.exe;*.dll";
constexpr const char* duplicateNameWarning =
    "发现名称跟现有数据相同,请更改名称!\r\n\r\n否则删除的时候将会删除全部同名数据";

std::string withoutTrailingBlanks(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}
} // namespace

ProgramEditor::ProgramEditor(EditorContext context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(std::move(context))
{
    setObjectName("程序编辑窗口");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(" 添加程序");
    setFixedSize(322, 136);
    buildControls();
}

void ProgramEditor::buildControls()
{
    标签3 = place(new QLabel("程序名称：", this), "标签3", {6, 10, 64, 18});
    编辑框_程序名称 = place(new QLineEdit(this), "编辑框_程序名称", {76, 9, 170, 20});
    标签6 = place(new QLabel("程序分类：", this), "标签6", {6, 41, 64, 18});
    组合框_分类 = place(categoryBox(this), "组合框_分类", {76, 40, 170, 20});
    标签4 = place(new QLabel("程序路径：", this), "标签4", {6, 72, 64, 18});
    编辑框_程序路径 = place(new QLineEdit(this), "编辑框_程序路径", {76, 71, 235, 20});
    编辑框_程序路径->installEventFilter(this);
    // The icon path changes only through the picture, so its row stays hidden.
    标签5 = place(new QLabel("图标路径：", this), "标签5", {6, 105, 64, 18});
    编辑框_图标路径 = place(new QLineEdit(this), "编辑框_图标路径", {76, 104, 235, 20});
    标签5->hide();
    编辑框_图标路径->hide();
    图片框 = place(new QLabel(this), "图片框", {263, 9, 48, 48});
    图片框->setAlignment(Qt::AlignCenter);
    图片框->setFrameShape(QFrame::StyledPanel);
    图片框->installEventFilter(this);
    按钮_添加 = place(new QPushButton("添 加", this), "按钮_添加", {109, 103, 64, 24});
    按钮_取消 = place(new QPushButton("取 消", this), "按钮_取消", {229, 103, 64, 24});
    connect(按钮_添加, &QPushButton::clicked, this, &ProgramEditor::confirm);
    connect(按钮_取消, &QPushButton::clicked, this, &ProgramEditor::cancel);
}

void ProgramEditor::open()
{
    编辑框_程序名称->setFocus();
    // A dropped launcher names the icon the entry will keep; that is the one to show.
    showIconPreview(context_.prefill.iconPath.empty() ? context_.prefill.programPath
                                                      : context_.prefill.iconPath);
    warnOfDuplicateName();
    if (context_.modeWord == addModeWord)
        fillForAdding();
    else if (context_.modeWord == modifyModeWord)
        fillForModifying();
}

void ProgramEditor::showIconPreview(const std::string& path)
{
    const QImage picture = iconPreview(withoutTrailingBlanks(path));
    图片框->setPixmap(picture.isNull()
                          ? QPixmap()
                          : QPixmap::fromImage(picture.scaled(48, 48, Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation)));
}

// Deleting an entry removes every entry of its name, so a second one of the same name is
// worth a warning; it is only a warning.
void ProgramEditor::warnOfDuplicateName()
{
    const auto& name = context_.prefill.name;
    const auto found = context_.catalog.entries(catalog::nameLookup(name));
    if (const auto* failure = std::get_if<catalog::Failure>(&found)) {
        showStoreText(context_.prompter, *failure);
        return;
    }
    const auto& entries = std::get<std::vector<catalog::Entry>>(found);
    if (std::any_of(entries.begin(), entries.end(),
                    [&](const catalog::Entry& entry) { return entry.name == name; }))
        context_.prompter.show({duplicateNameWarning, "提示：", common::MessageIcon::Warning});
}

void ProgramEditor::fillForAdding()
{
    showMode(true);
    编辑框_程序名称->setText(QString::fromStdString(context_.prefill.name));
    编辑框_程序路径->setText(QString::fromStdString(context_.prefill.programPath));
    组合框_分类->setCurrentText(QString::fromStdString(context_.host.currentCategory()));
    // Without an icon of its own, an entry takes it from its own program; a launcher's command
    // line names no icon, the icon file the launcher names does.
    const std::string& icon = context_.prefill.iconPath.empty() ? context_.prefill.programPath
                                                                : context_.prefill.iconPath;
    编辑框_图标路径->setText(QString::fromStdString(icon));
}

void ProgramEditor::fillForModifying()
{
    showMode(false);
    const auto stored = entryToModify(context_.prompter,
                                      context_.catalog.entryNamed(context_.host.selectedCaption()));
    编辑框_程序名称->setText(QString::fromStdString(stored.name));
    组合框_分类->setCurrentText(QString::fromStdString(stored.category));
    编辑框_程序路径->setText(QString::fromStdString(stored.path));
    编辑框_图标路径->setText(QString::fromStdString(stored.iconPath));
    showIconPreview(stored.path);
}

void ProgramEditor::confirm()
{
    const bool adding = context_.modeWord == addModeWord;
    if (!adding && context_.modeWord != modifyModeWord)
        return;
    if (编辑框_程序名称->text().isEmpty()) {
        context_.prompter.inform("请输入程序名称");
        return;
    }
    // The word may have changed since the editor opened; the window follows it.
    showMode(adding);
    adding ? add() : modify();
}

void ProgramEditor::showMode(bool adding)
{
    setWindowTitle(adding ? "添加程序" : "修改程序");
    按钮_添加->setText(adding ? addModeWord : modifyModeWord);
}

catalog::Entry ProgramEditor::enteredEntry() const
{
    return {.category = 组合框_分类->currentText().toStdString(),
            .name = text(编辑框_程序名称),
            .path = text(编辑框_程序路径),
            .iconPath = text(编辑框_图标路径)};
}

void ProgramEditor::add()
{
    if (const auto added = context_.catalog.addProgram(enteredEntry()); !added) {
        showStoreText(context_.prompter, added.failure());
        context_.prompter.inform("添加失败!", common::MessageIcon::Error);
        return;
    }
    context_.host.listFill(catalog::categoryListing(context_.host.currentCategory()));
    close();
}

void ProgramEditor::modify()
{
    if (!reportModification(
            context_.prompter,
            context_.catalog.modifyProgram(context_.host.selectedCaption(), enteredEntry())))
        return;
    context_.host.listFill(catalog::categoryListingLower(context_.host.currentCategory()));
    close();
}

void ProgramEditor::cancel()
{
    // Listing again also drops the placeholder a dropped shortcut may have added.
    context_.host.listFill(catalog::categoryListingLower(context_.host.currentCategory()));
    close();
}

void ProgramEditor::choosePath()
{
    编辑框_程序路径->setText(QString::fromStdString(chooseFile()));
}

void ProgramEditor::chooseIcon()
{
    const auto file = chooseFile();
    // The dialog starts beside the dropped program once it has been opened from here, for
    // every later opening while the editor stays.
    startInProgramFolder_ = true;
    showIconPreview(file);
    编辑框_图标路径->setText(QString::fromStdString(file));
}

std::string ProgramEditor::chooseFile()
{
    // The filter holds from the first opening on: a dialog that shows every file at first and
    // only icon sources later surprises whoever opens it twice.
    common::FileRequest request{.filter = iconFilter, .initialFolder = {}};
    if (startInProgramFolder_)
        request.initialFolder = context_.prefill.programPath;
    if (auto chosen = context_.files.chooseFile(request))
        dialogFile_ = *chosen;
    return dialogFile_;
}

bool ProgramEditor::eventFilter(QObject* watched, QEvent* event)
{
    const bool leftPress = event->type() == QEvent::MouseButtonPress &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (leftPress && watched == 编辑框_程序路径)
        choosePath();
    else if (leftPress && watched == 图片框)
        chooseIcon();
    return QWidget::eventFilter(watched, event);
}

std::string ProgramEditor::text(const QLineEdit* box) const
{
    return box->text().toStdString();
}

} // namespace corvella::intake
