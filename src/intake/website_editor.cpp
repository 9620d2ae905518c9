/*
 * Shows a fixed-size top-level window that adds a website bookmark to the catalogue or changes the
 * selected one. The constructor places every control at fixed geometry under the names from
 * websiteEditorName. open(mode) must follow before the fields hold anything: Add fills them from
 * the context's prefill, Modify from the stored entry whose name the host has selected. confirm
 * requires a name, then calls add or modify. Each writes through the catalogue, refills the host's
 * list and closes the window, which then deletes itself.
 */
#include "intake/website_editor.h"

#include "catalog/catalog.h"
#include "intake/catalogue_failure.h"
#include "intake/editor_layout.h"
#include "intake/entry_host.h"
#include "intake/website_editor_names.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace corvella::intake {

namespace name = websiteEditorName;

WebsiteEditor::WebsiteEditor(EditorContext context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(std::move(context))
{
    setObjectName(name::window);
    // Cancel, a successful add or modify, and the window's own close button all delete the editor,
    // so no pointer to it may be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(" 添加网站");
    setFixedSize(374, 94);

    place(new QLabel("网站名称：", this), name::nameLabel, {8, 7, 64, 18});
    nameBox_ = place(new QLineEdit(this), name::nameBox, {80, 5, 223, 20});
    place(new QLabel("所属分类：", this), name::categoryLabel, {8, 37, 64, 18});
    categoryBox_ = place(categoryBox(this), name::categoryBox, {80, 35, 223, 20});
    place(new QLabel("网站地址：", this), name::addressLabel, {8, 67, 64, 18});
    addressBox_ = place(new QLineEdit(this), name::addressBox, {80, 65, 286, 20});
    auto* cancelButton =
        place(new QPushButton("取 消", this), name::cancelButton, {318, 5, 48, 20});
    // The button starts with the Add word; fillForModifying relabels it for Modify.
    confirmButton_ = place(new QPushButton(modeWord(EditorMode::Add), this), name::confirmButton,
                           {318, 35, 48, 20});
    connect(confirmButton_, &QPushButton::clicked, this, &WebsiteEditor::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

void WebsiteEditor::open(EditorMode mode)
{
    mode_ = mode;
    // Returning here keeps the prefill from overwriting the stored values just filled in.
    if (mode_ == EditorMode::Modify) {
        fillForModifying();
        return;
    }
    addressBox_->setText(QString::fromStdString(context_.prefill.websiteAddress));
    nameBox_->setText(QString::fromStdString(context_.prefill.name));
    // New bookmarks start in the website category, whatever the prefill says.
    categoryBox_->setCurrentText(QString::fromUtf8(catalog::websiteCategory));
}

void WebsiteEditor::fillForModifying()
{
    setWindowTitle("修改网站");
    confirmButton_->setText(modeWord(EditorMode::Modify));
    // The name is kept as it was at opening, so modify targets that entry even after the name box
    // is edited.
    modifiedName_ = context_.host.selectedCaption();
    const auto stored =
        entryToModify(context_.prompter, context_.catalog.entryNamed(modifiedName_));
    nameBox_->setText(QString::fromStdString(stored.name));
    categoryBox_->setCurrentText(QString::fromStdString(stored.category));
    addressBox_->setText(QString::fromStdString(stored.address));
}

void WebsiteEditor::confirm()
{
    // Only the name is checked here; an empty address or category goes on to the catalogue as
    // entered.
    if (nameBox_->text().isEmpty()) {
        context_.prompter.inform("请输入网站名称");
        return;
    }
    mode_ == EditorMode::Modify ? modify() : add();
}

catalog::Entry WebsiteEditor::enteredEntry() const
{
    return {.category = categoryBox_->currentText().toStdString(),
            .name = nameBox_->text().toStdString(),
            .iconPath = context_.websiteIconSource,
            .address = addressBox_->text().toStdString()};
}

void WebsiteEditor::modify()
{
    // When the modification is not reported as done, the editor stays open with its fields, so the
    // user can correct them and confirm again.
    if (!reportModification(context_.prompter,
                            context_.catalog.modifyWebsite(modifiedName_, enteredEntry())))
        return;
    // The host's list is refilled for the category it currently shows, not for the one chosen in
    // this editor.
    context_.host.listFill(catalog::categoryListingLower(context_.host.currentCategory()));
    close();
}

void WebsiteEditor::add()
{
    // On failure the store's text is shown first, then the error message, and the window stays
    // open with the user's input.
    if (const auto added = context_.catalog.addWebsite(enteredEntry()); !added) {
        showStoreText(context_.prompter, added.failure());
        context_.prompter.inform("数据添加失败！", platform::MessageIcon::Error);
        return;
    }
    context_.prompter.inform("数据添加成功！", platform::MessageIcon::Information);
    context_.host.listFill(catalog::categoryListing(context_.host.currentCategory()));
    close();
}

} // namespace corvella::intake
