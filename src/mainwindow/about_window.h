#pragma once

#include <QWidget>

class QLabel;
class QTextBrowser;

namespace corvella::platform {
class Launcher;
}

namespace corvella::mainwindow {

// "关于我们：": who made the program and what else they do.
class AboutWindow final : public QWidget {
    Q_OBJECT
public:
    // The link opens through `launcher`, as every other address does.
    AboutWindow(platform::Launcher& launcher, QWidget* parent);

private:
    QLabel* 图片框1 = nullptr;
    QTextBrowser* 编辑框_软件介绍 = nullptr;
    QTextBrowser* 编辑框_服务介绍 = nullptr;
    QLabel* 超链接框1 = nullptr;
};

} // namespace corvella::mainwindow
