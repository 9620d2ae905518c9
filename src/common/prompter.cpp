/*
 * Shows a Message as an application-modal Qt message box and reports whether Ok closed it.
 */
#include "common/prompter.h"

#include <QMessageBox>

namespace corvella::common {

namespace {
QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
    }
    // MessageIcon::None and any value outside the enumerators give a box without an icon.
    return QMessageBox::NoIcon;
}
} // namespace

MessageAnswer DialogPrompter::show(const Message& message)
{
    const auto buttons = message.buttons == MessageButtons::OkCancel
                             ? QMessageBox::Ok | QMessageBox::Cancel
                             : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox box(toQt(message.icon), QString::fromStdString(message.title),
                    QString::fromStdString(message.text), buttons);
    box.setWindowModality(Qt::ApplicationModal);
    // Names and store errors are shown as written, never read as markup.
    box.setTextFormat(Qt::PlainText);
    // Escape acts as Cancel in an OkCancel box and as Ok in an Ok-only box.
    box.setEscapeButton(message.buttons == MessageButtons::OkCancel ? QMessageBox::Cancel
                                                                    : QMessageBox::Ok);
    // Any result other than Ok, such as closing an OkCancel box by Escape, counts as Cancel.
    return box.exec() == QMessageBox::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

} // namespace corvella::common
