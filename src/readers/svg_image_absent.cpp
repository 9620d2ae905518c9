#include "readers/svg_image.h"

// A build without Qt Svg shows SVG icons as no icon at all.

namespace corvella::readers {

bool drawSvg(const QByteArray&, QImage&)
{
    return false;
}

bool drawsSvg()
{
    return false;
}

} // namespace corvella::readers
