#pragma once

#include "intake/editor_context.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace corvella::intake {

// Adds a website bookmark, or changes the name, category and address of the selected one.
// Its controls' object names are in `websiteEditorName`.
class WebsiteEditor final : public QWidget {
    Q_OBJECT
public:
    WebsiteEditor(EditorContext context, QWidget* parent);

    // The steps that run once when the editor opens.
    void open(EditorMode mode = EditorMode::Add);

private:
    void fillForModifying();
    void confirm();
    catalog::Entry enteredEntry() const;
    void add();
    void modify();

    EditorContext context_;
    EditorMode mode_ = EditorMode::Add;
    // The entry being changed, as it was named when the editor opened.
    std::string modifiedName_;

    QLineEdit* nameBox_ = nullptr;
    QComboBox* categoryBox_ = nullptr;
    QLineEdit* addressBox_ = nullptr;
    QPushButton* confirmButton_ = nullptr;
};

} // namespace corvella::intake
