#pragma once

#include <QLabel>
#include <QPixmap>

namespace corvella::mainwindow {

// The banner's label. It slides a pixel at a time many times a second, so it paints from a
// picture of its text prepared once per text, and paints every pixel of itself: a moving
// opaque widget is shifted on screen as it stands, and nothing beneath it repaints.
class BannerLabel final : public QLabel {
    Q_OBJECT
public:
    BannerLabel(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void prepare();

    QPixmap prepared_;
    QString preparedText_;
    bool stale_ = true;
};

} // namespace corvella::mainwindow
