#pragma once

#include <QWidget>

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
};

} // namespace corvella::mainwindow
