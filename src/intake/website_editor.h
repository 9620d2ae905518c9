#pragma once

#include "intake/editor_context.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvella::intake {

// Adds a website bookmark, or changes the name, category and address of the selected one.
// Member names are the controls' names and object names.
class WebsiteEditor final : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Add, Modify };

    WebsiteEditor(EditorContext context, QWidget* parent);

    // The steps that run once when the editor opens.
    void open(Mode mode = Mode::Add);

private:
    void fillForModifying();
    void confirm();
    catalog::Entry enteredEntry() const;
    void add();
    void modify();

    EditorContext context_;
    Mode mode_ = Mode::Add;
    // The entry being changed, as it was named when the editor opened.
    std::string modifiedName_;

    QLabel* 标签3 = nullptr;
    QLineEdit* 编辑框_网站名称 = nullptr;
    QLabel* 标签6 = nullptr;
    QComboBox* 组合框_分类 = nullptr;
    QLabel* 标签4 = nullptr;
    QLineEdit* 编辑框_网站地址 = nullptr;
    QPushButton* 按钮_取消 = nullptr;
    QPushButton* 按钮_添加 = nullptr;
};

} // namespace corvella::intake
