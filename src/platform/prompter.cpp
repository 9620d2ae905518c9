/*
 * Shows a Message as an application-modal Qt box with its buttons relabelled, and turns the button
 * pressed into a MessageAnswer; toQt picks the box's icon.
 */
#include "platform/prompter.h"

#include <QMessageBox>
#include <QPushButton>

namespace corvella::platform {

namespace {
QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    // None, like any value not listed, gives a box with no icon.
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

MessageAnswer DialogPrompter::show(const Message& message)
{
    // OkCancel gets both buttons; any other choice gets OK alone.
    const auto buttons = message.buttons == MessageButtons::OkCancel
                             ? QMessageBox::Ok | QMessageBox::Cancel
                             : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox box(toQt(message.icon), QString::fromStdString(message.title),
                    QString::fromStdString(message.text), buttons);
    box.setWindowModality(Qt::ApplicationModal);
    // Names and store errors are shown as written, never read as markup.
    box.setTextFormat(Qt::PlainText);
    // Escape and closing press this button, so an OkCancel box answers Cancel while an OK-only box
    // answers Ok.
    box.setEscapeButton(message.buttons == MessageButtons::OkCancel ? QMessageBox::Cancel
                                                                    : QMessageBox::Ok);
    // The product speaks Chinese whatever language the toolkit was set up in.
    box.button(QMessageBox::Ok)->setText("确定");
    // Only an OkCancel box has a Cancel button to relabel.
    if (auto* cancel = box.button(QMessageBox::Cancel))
        cancel->setText("取消");
    // Every result but Ok, a closed box included, reads as Cancel.
    return box.exec() == QMessageBox::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

} // namespace corvella::platform
