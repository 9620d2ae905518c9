#pragma once

#include "intake/editor_context.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvella::intake {

// Adds a program entry or changes the selected one, as the program editor mode says. Its
// controls' object names are in `programEditorName`.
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
    void showMode(EditorMode mode);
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

    QLineEdit* nameBox_ = nullptr;
    QComboBox* categoryBox_ = nullptr;
    QLineEdit* pathBox_ = nullptr;
    QLineEdit* iconPathBox_ = nullptr;
    QLabel* iconPicture_ = nullptr;
    QPushButton* confirmButton_ = nullptr;
};

} // namespace corvella::intake
