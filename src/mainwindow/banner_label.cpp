/*
 * Paints the banner's label from a cached pixmap of its text, drawn at the screen's device pixel
 * ratio. paintEvent rebuilds the cache when it is marked stale or when the text, size or ratio no
 * longer match, then copies only the exposed part. changeEvent marks the cache stale, and prepare
 * fills the pixmap with the background before drawing the text through the style.
 */
#include "mainwindow/banner_label.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

namespace corvella::mainwindow {

BannerLabel::BannerLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Plain text keeps QLabel's own rendering in step with what prepare draws through
    // drawItemText.
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BannerLabel::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    // For a 100 × 20 label at ratio 1.5 the pixmap must be 150 × 30. A resize, a text change or a
    // move to a screen with another ratio fails one of these checks and rebuilds it.
    if (stale_ || preparedText_ != text() || prepared_.size() != size() * ratio ||
        prepared_.devicePixelRatio() != ratio)
        prepare();
    QPainter painter(this);
    const QRect exposed = event->rect();
    // The exposed rectangle is in widget pixels and the pixmap in device pixels: at ratio 2, an
    // exposed (10, 0, 5, 20) reads (20, 0, 10, 40) from the pixmap.
    painter.drawPixmap(exposed, prepared_,
                       QRectF(exposed.topLeft() * ratio, exposed.size() * ratio).toRect());
}

void BannerLabel::changeEvent(QEvent* event)
{
    // A new font, palette or style draws the text otherwise.
    stale_ = true;
    QLabel::changeEvent(event);
}

// The text as the toolkit draws a plain label's, on the window's own background.
void BannerLabel::prepare()
{
    const qreal ratio = devicePixelRatioF();
    prepared_ = QPixmap(size() * ratio);
    prepared_.setDevicePixelRatio(ratio);
    // The fill is needed because WA_OpaquePaintEvent promises that every pixel is painted; without
    // it, the transparent parts would show stale screen contents.
    prepared_.fill(palette().color(backgroundRole()));
    QPainter painter(&prepared_);
    painter.setFont(font());
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), text(), foregroundRole());
    preparedText_ = text();
    stale_ = false;
}

} // namespace corvella::mainwindow
