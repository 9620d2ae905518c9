// The yardstick for start-up: a plain Qt Widgets program that shows what the launcher's first
// screen shows and does nothing else: a 634 × 452 window, a Chinese status text, eight buttons
// and, in icon mode, one item for each icon file of a folder.
//   plain_window ICON_FOLDER
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Plain");
    window.setFixedSize(634, 452);

    const char* categories[] = {"常用工具", "音乐聊天", "办公学习", "股票证券",
                                "游戏休闲", "网站收藏", "辅助工具", "其他分类"};
    int top = 124;
    for (const char* category : categories) {
        auto* button = new QPushButton(QString::fromUtf8(category), &window);
        button->setGeometry(13, top, 96, 24);
        top += 39;
    }

    auto* list = new QListWidget(&window);
    list->setGeometry(128, 114, 502, 317);
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(32, 32));
    list->setGridSize(QSize(84, 68));
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("."));
    const QStringList icons = folder.entryList({"*.ico"}, QDir::Files);
    for (const QString& icon : icons)
        list->addItem(
            new QListWidgetItem(QIcon(folder.filePath(icon)), QFileInfo(icon).baseName()));

    auto* status = new QStatusBar(&window);
    status->setGeometry(0, 432, 634, 20);
    status->showMessage("现在时间：");

    window.show();
    return app.exec();
}
