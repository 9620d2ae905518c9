#pragma once

#include <QPixmap>
#include <QWidget>

namespace corvella::mainwindow {

// The stretch of the bottom row the banner slides over, between where it sets off and the
// window's edge. It shows what lies beneath it, the empty end of the status bar, from a picture
// taken once, so each step of the banner repaints one column of that picture instead of the
// styled status bar and its panes beneath.
class BannerTrack final : public QWidget {
public:
    BannerTrack(QWidget& beneath, QWidget* parent);

    // What lies beneath has changed; the picture is taken again before the next paint.
    void retake();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget& beneath_;
    QPixmap picture_;
};

} // namespace corvella::mainwindow
