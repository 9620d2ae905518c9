#include "mainwindow/banner_track.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace corvella::mainwindow {

BannerTrack::BannerTrack(QWidget& beneath, QWidget* parent) : QWidget(parent), beneath_(beneath)
{
    // Opaque, so the widgets beneath are left out whenever a part of it repaints.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName("bannerTrack");
}

void BannerTrack::retake()
{
    picture_ = {};
    update();
}

void BannerTrack::paintEvent(QPaintEvent* event)
{
    if (picture_.isNull()) {
        const QPoint origin = beneath_.mapFrom(parentWidget(), pos());
        picture_ = beneath_.grab(QRect(origin, size()));
    }
    const qreal ratio = picture_.devicePixelRatio();
    const QRect exposed = event->rect();
    QPainter painter(this);
    painter.drawPixmap(exposed, picture_,
                       QRectF(exposed.topLeft() * ratio, exposed.size() * ratio).toRect());
}

void BannerTrack::changeEvent(QEvent* event)
{
    // A new palette, style or font paints what lies beneath otherwise.
    picture_ = {};
    QWidget::changeEvent(event);
}

void BannerTrack::resizeEvent(QResizeEvent* event)
{
    picture_ = {};
    QWidget::resizeEvent(event);
}

} // namespace corvella::mainwindow
