#include "intake/website_editor.h"

#include "catalog/catalog.h"
#include "common/prompter.h"
#include "intake/catalogue_failure.h"
#include "intake/editor_layout.h"
#include "intake/entry_host.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace corvella::intake {

WebsiteEditor::WebsiteEditor(EditorContext context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(std::move(context))
{
    setObjectName("网站编辑窗口");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(" 添加网站");
    setFixedSize(374, 94);

    标签3 = place(new QLabel("网站名称：", this), "标签3", {8, 7, 64, 18});
    编辑框_网站名称 = place(new QLineEdit(this), "编辑框_网站名称", {80, 5, 223, 20});
    标签6 = place(new QLabel("所属分类：", this), "标签6", {8, 37, 64, 18});
    组合框_分类 = place(categoryBox(this), "组合框_分类", {80, 35, 223, 20});
    标签4 = place(new QLabel("网站地址：", this), "标签4", {8, 67, 64, 18});
    编辑框_网站地址 = place(new QLineEdit(this), "编辑框_网站地址", {80, 65, 286, 20});
    按钮_取消 = place(new QPushButton("取 消", this), "按钮_取消", {318, 5, 48, 20});
    按钮_添加 = place(new QPushButton("添 加", this), "按钮_添加", {318, 35, 48, 20});
    connect(按钮_添加, &QPushButton::clicked, this, &WebsiteEditor::confirm);
    connect(按钮_取消, &QPushButton::clicked, this, &QWidget::close);
}

void WebsiteEditor::open(Mode mode)
{
    mode_ = mode;
    if (mode_ == Mode::Modify) {
        fillForModifying();
        return;
    }
    编辑框_网站地址->setText(QString::fromStdString(context_.prefill.websiteAddress));
    编辑框_网站名称->setText(QString::fromStdString(context_.prefill.name));
    组合框_分类->setCurrentText(QString::fromUtf8(catalog::websiteCategory));
}

void WebsiteEditor::fillForModifying()
{
    setWindowTitle("修改网站");
    按钮_添加->setText(modifyModeWord);
    modifiedName_ = context_.host.selectedCaption();
    const auto stored =
        entryToModify(context_.prompter, context_.catalog.entryNamed(modifiedName_));
    编辑框_网站名称->setText(QString::fromStdString(stored.name));
    组合框_分类->setCurrentText(QString::fromStdString(stored.category));
    编辑框_网站地址->setText(QString::fromStdString(stored.address));
}

void WebsiteEditor::confirm()
{
    if (编辑框_网站名称->text().isEmpty()) {
        context_.prompter.inform("请输入网站名称");
        return;
    }
    mode_ == Mode::Modify ? modify() : add();
}

catalog::Entry WebsiteEditor::enteredEntry() const
{
    return {.category = 组合框_分类->currentText().toStdString(),
            .name = 编辑框_网站名称->text().toStdString(),
            .iconPath = context_.websiteIconSource,
            .address = 编辑框_网站地址->text().toStdString()};
}

void WebsiteEditor::modify()
{
    if (!reportModification(context_.prompter,
                            context_.catalog.modifyWebsite(modifiedName_, enteredEntry())))
        return;
    context_.host.listFill(catalog::categoryListingLower(context_.host.currentCategory()));
    close();
}

void WebsiteEditor::add()
{
    if (const auto added = context_.catalog.addWebsite(enteredEntry()); !added) {
        showStoreText(context_.prompter, added.failure());
        context_.prompter.inform("数据添加失败！", common::MessageIcon::Error);
        return;
    }
    context_.prompter.inform("数据添加成功！", common::MessageIcon::Information);
    context_.host.listFill(catalog::categoryListing(context_.host.currentCategory()));
    close();
}

} // namespace corvella::intake
