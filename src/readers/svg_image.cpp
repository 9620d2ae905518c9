/*
 * Renders SVG bytes onto a caller's image with Qt Svg, scaled to fit with the aspect kept; this
 * build always reports SVG support.
 */
#include "readers/svg_image.h"

#include <QPainter>
#include <QSvgRenderer>

namespace corvella::readers {

bool drawSvg(const QByteArray& svg, QImage& canvas)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return false;
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QPainter painter(&canvas);
    renderer.render(&painter);
    return true;
}

bool drawsSvg()
{
    return true;
}

} // namespace corvella::readers
