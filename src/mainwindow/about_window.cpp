/*
 * Builds the fixed-size about window. It holds a picture, two borderless text boxes, one about the
 * program with its version spliced in and one about the studio's services, and a link label. A
 * click on the label hands the address to the launcher instead of letting the label open it.
 */
#include "mainwindow/about_window.h"

#include "mainwindow/about_window_names.h"
#include "mainwindow/banner.h"
#include "platform/launcher.h"
#include "updatecheck/update_ini.h"

#include <QLabel>
#include <QTextBrowser>

#include <string>

namespace corvella::mainwindow {

namespace {
// The version comes from updatecheck::programVersion when the window is built, so the text follows
// whatever version the update check reports.
std::string aboutSoftware()
{
    return std::string("Lumivar 桌面快捷启动（Corvella ") + updatecheck::programVersion +
           "）把常用程序和网站分成八类放在一个窗口里，"
           "双击即可启动，让桌面保持清爽；还附带定时关机、网络校时、垃圾清理等小工具。";
}
constexpr const char* aboutServices =
    "Lumivar 软件工作室专注桌面应用开发，承接进销存、企业管理系统及各类中小型软件定制，"
    "欢迎来信洽谈：service@lumivar-soft.example";

// The text is set as plain text, so nothing in it is read as markup. The box is parented to
// `parent`, so Qt deletes it with the window; callers ignore the returned pointer.
QTextBrowser* textBox(const char* name, const std::string& text, QRect geometry, QWidget* parent)
{
    auto* box = new QTextBrowser(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(geometry);
    box->setPlainText(QString::fromStdString(text));
    box->setFrameShape(QFrame::NoFrame);
    return box;
}
} // namespace

AboutWindow::AboutWindow(platform::Launcher& launcher, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    namespace name = aboutWindowName;
    setObjectName(name::window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("关于我们：");
    setFixedSize(374, 222);

    auto* picture = new QLabel(this);
    picture->setObjectName(name::picture);
    picture->setGeometry(3, 6, 122, 214);
    // The picture is loaded from Qt's resource system; if the resource is absent, the pixmap is
    // null and the label stays empty.
    picture->setPixmap(QPixmap(":/corvella/about.png"));
    textBox(name::aboutSoftware, aboutSoftware(), {134, 8, 232, 84}, this);
    textBox(name::aboutServices, aboutServices, {134, 98, 232, 84}, this);
    auto* makerLink = new QLabel(this);
    makerLink->setObjectName(name::makerLink);
    makerLink->setGeometry(134, 190, 232, 20);
    // QLabel leaves openExternalLinks off by default, so activating the anchor only emits
    // linkActivated, which the connection below handles.
    makerLink->setText(QString("<a href=\"%1\">访问 Lumivar 软件工作室</a>").arg(makerHomePage));
    // The launcher is captured by reference and must outlive this window.
    connect(makerLink, &QLabel::linkActivated, this,
            [&launcher](const QString& link) { launcher.openThroughShell(link.toStdString()); });
}

} // namespace corvella::mainwindow
