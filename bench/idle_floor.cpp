// The floor under the launcher's idle cost: a Qt Widgets window whose only work is a timer at
// the banner's pace (16 ms), which is what the toolkit's event loop costs for each step before
// anything is drawn. With --label the timer also moves a 336 × 13 label a pixel to and fro, as
// a plain program would slide a banner.
//   idle_floor [--label]
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool moveLabel = argc > 1 && QByteArray(argv[1]) == "--label";
    QWidget window;
    window.setWindowTitle(moveLabel ? "Floor label" : "Floor");
    window.setFixedSize(634, 452);
    auto* label = new QLabel("Lumivar 软件工作室 · 专业软件开发，欢迎洽谈合作", &window);
    label->setGeometry(296, 439, 336, 13);

    QTimer step;
    step.setTimerType(Qt::PreciseTimer);
    int direction = 1;
    QObject::connect(&step, &QTimer::timeout, [&] {
        if (!moveLabel)
            return;
        if (label->x() >= 643 || label->x() <= 231)
            direction = -direction;
        label->move(label->x() + direction, label->y());
    });
    step.start(16);

    window.show();
    return app.exec();
}
