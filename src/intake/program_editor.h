#pragma once

#include "intake/editor_context.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvella::intake {

// Adds a program entry or changes the selected one, as the editor mode word says.
// Member names are the controls' names; each is also the widget's object name.
class ProgramEditor final : public QWidget {
    Q_OBJECT
public:
    ProgramEditor(EditorContext context, QWidget* parent);

    // The steps that run once when the editor opens.
    void open();

private:
    void buildControls();
    void showIconPreview(const std::string& path);
    void warnOfDuplicateName();
    void fillForAdding();
    void fillForModifying();
    void confirm();
    void showMode(bool adding);
    catalog::Entry enteredEntry() const;
    void add();
    void modify();
    void cancel();
    void choosePath();
    void chooseIcon();
    std::string chooseFile();
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::string text(const QLineEdit* box) const;

    EditorContext context_;
    // The dialog keeps the file chosen last: a cancelled dialog gives that one again.
    std::string dialogFile_;
    bool startInProgramFolder_ = false;

    QLabel* 标签3 = nullptr;
    QLineEdit* 编辑框_程序名称 = nullptr;
    QLabel* 标签6 = nullptr;
    QComboBox* 组合框_分类 = nullptr;
    QLabel* 标签4 = nullptr;
    QLineEdit* 编辑框_程序路径 = nullptr;
    QLabel* 标签5 = nullptr;
    QLineEdit* 编辑框_图标路径 = nullptr;
    QLabel* 图片框 = nullptr;
    QPushButton* 按钮_添加 = nullptr;
    QPushButton* 按钮_取消 = nullptr;
};

} // namespace corvella::intake
