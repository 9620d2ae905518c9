#include "intake/program_editor.h"

#include "catalog/catalog.h"
#include "intake/catalogue_failure.h"
#include "intake/editor_layout.h"
#include "intake/entry_host.h"
#include "intake/icon_preview.h"
#include "intake/program_editor_names.h"
#include "platform/file_chooser.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace corvella::intake {

namespace {
namespace name = programEditorName;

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
    setObjectName(name::window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(" 添加程序");
    setFixedSize(322, 136);
    buildControls();
}

void ProgramEditor::buildControls()
{
    place(new QLabel("程序名称：", this), name::nameLabel, {6, 10, 64, 18});
    nameBox_ = place(new QLineEdit(this), name::nameBox, {76, 9, 170, 20});
    place(new QLabel("程序分类：", this), name::categoryLabel, {6, 41, 64, 18});
    categoryBox_ = place(categoryBox(this), name::categoryBox, {76, 40, 170, 20});
    place(new QLabel("程序路径：", this), name::pathLabel, {6, 72, 64, 18});
    pathBox_ = place(new QLineEdit(this), name::pathBox, {76, 71, 235, 20});
    pathBox_->installEventFilter(this);
    // The icon path changes only through the picture, so its row stays hidden.
    place(new QLabel("图标路径：", this), name::iconPathLabel, {6, 105, 64, 18})->hide();
    iconPathBox_ = place(new QLineEdit(this), name::iconPathBox, {76, 104, 235, 20});
    iconPathBox_->hide();
    iconPicture_ = place(new QLabel(this), name::iconPicture, {263, 9, 48, 48});
    iconPicture_->setAlignment(Qt::AlignCenter);
    iconPicture_->setFrameShape(QFrame::StyledPanel);
    iconPicture_->installEventFilter(this);
    confirmButton_ = place(new QPushButton(modeWord(EditorMode::Add), this), name::confirmButton,
                           {109, 103, 64, 24});
    auto* cancelButton =
        place(new QPushButton("取 消", this), name::cancelButton, {229, 103, 64, 24});
    connect(confirmButton_, &QPushButton::clicked, this, &ProgramEditor::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &ProgramEditor::cancel);
}

void ProgramEditor::open()
{
    nameBox_->setFocus();
    // A dropped launcher names the icon the entry will keep; that is the one to show.
    showIconPreview(context_.prefill.iconPath.empty() ? context_.prefill.programPath
                                                      : context_.prefill.iconPath);
    warnOfDuplicateName();
    if (context_.programMode == EditorMode::Add)
        fillForAdding();
    else if (context_.programMode == EditorMode::Modify)
        fillForModifying();
}

void ProgramEditor::showIconPreview(const std::string& path)
{
    const QImage picture = iconPreview(withoutTrailingBlanks(path));
    iconPicture_->setPixmap(picture.isNull()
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
        context_.prompter.show({duplicateNameWarning, "提示：", platform::MessageIcon::Warning});
}

void ProgramEditor::fillForAdding()
{
    showMode(EditorMode::Add);
    nameBox_->setText(QString::fromStdString(context_.prefill.name));
    pathBox_->setText(QString::fromStdString(context_.prefill.programPath));
    categoryBox_->setCurrentText(QString::fromStdString(context_.host.currentCategory()));
    // Without an icon of its own, an entry takes it from its own program; a launcher's command
    // line names no icon, the icon file the launcher names does.
    const std::string& icon = context_.prefill.iconPath.empty() ? context_.prefill.programPath
                                                                : context_.prefill.iconPath;
    iconPathBox_->setText(QString::fromStdString(icon));
}

void ProgramEditor::fillForModifying()
{
    showMode(EditorMode::Modify);
    const auto stored = entryToModify(context_.prompter,
                                      context_.catalog.entryNamed(context_.host.selectedCaption()));
    nameBox_->setText(QString::fromStdString(stored.name));
    categoryBox_->setCurrentText(QString::fromStdString(stored.category));
    pathBox_->setText(QString::fromStdString(stored.path));
    iconPathBox_->setText(QString::fromStdString(stored.iconPath));
    showIconPreview(stored.path);
}

void ProgramEditor::confirm()
{
    if (!context_.programMode)
        return;
    const EditorMode mode = *context_.programMode;
    if (nameBox_->text().isEmpty()) {
        context_.prompter.inform("请输入程序名称");
        return;
    }
    // The mode may have changed since the editor opened; the window follows it.
    showMode(mode);
    mode == EditorMode::Add ? add() : modify();
}

void ProgramEditor::showMode(EditorMode mode)
{
    setWindowTitle(mode == EditorMode::Add ? "添加程序" : "修改程序");
    confirmButton_->setText(modeWord(mode));
}

catalog::Entry ProgramEditor::enteredEntry() const
{
    return {.category = categoryBox_->currentText().toStdString(),
            .name = text(nameBox_),
            .path = text(pathBox_),
            .iconPath = text(iconPathBox_)};
}

void ProgramEditor::add()
{
    if (const auto added = context_.catalog.addProgram(enteredEntry()); !added) {
        showStoreText(context_.prompter, added.failure());
        context_.prompter.inform("添加失败!", platform::MessageIcon::Error);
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
    pathBox_->setText(QString::fromStdString(chooseFile()));
}

void ProgramEditor::chooseIcon()
{
    const auto file = chooseFile();
    // The dialog starts beside the dropped program once it has been opened from here, for
    // every later opening while the editor stays.
    startInProgramFolder_ = true;
    showIconPreview(file);
    iconPathBox_->setText(QString::fromStdString(file));
}

std::string ProgramEditor::chooseFile()
{
    // The filter holds from the first opening on: a dialog that shows every file at first and
    // only icon sources later surprises whoever opens it twice.
    platform::FileRequest request{.filter = iconFilter, .initialFolder = {}};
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
    if (leftPress && watched == pathBox_)
        choosePath();
    else if (leftPress && watched == iconPicture_)
        chooseIcon();
    return QWidget::eventFilter(watched, event);
}

std::string ProgramEditor::text(const QLineEdit* box) const
{
    return box->text().toStdString();
}

} // namespace corvella::intake
