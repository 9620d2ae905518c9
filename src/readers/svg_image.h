#pragma once

#include <QByteArray>
#include <QImage>

namespace corvella::readers {

// Draws an SVG onto the canvas, scaled to fit with its aspect kept; false when the bytes are
// no SVG, or when this build has no SVG renderer (Qt Svg is optional).
bool drawSvg(const QByteArray& svg, QImage& canvas);

// Whether this build draws SVG at all.
bool drawsSvg();

} // namespace corvella::readers
