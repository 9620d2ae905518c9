#pragma once

#include "fuzz_support.h"
#include "readers/icon_group.h"
#include "readers/icon_loader.h"

#include <tuple>

namespace corvella::fuzz {

// What the launcher does with any icon group it reads: picks the image for a large icon and
// decodes it, and may store the group as an .ico file, which must read back as the same group.
inline void useAsTheLauncherDoes(const readers::IconGroup& group)
{
    const readers::IconImage* best = readers::bestImageFor(group);
    require(best != nullptr, "a group that was read has a best image");
    const QImage image = readers::decodeIconImage(best->data);
    require(image.isNull() || image.format() == QImage::Format_ARGB32, "decoded icons are ARGB32");

    const auto stored = readers::readIcoFile(readers::writeIcoFile(group));
    require(stored && stored->images.size() == group.images.size(),
            "a written .ico holds every image");
    for (std::size_t i = 0; i < group.images.size(); ++i) {
        const readers::IconImage& a = group.images[i];
        const readers::IconImage& b = stored->images[i];
        require(std::tie(a.width, a.height, a.colorCount, a.planes, a.bitCount, a.data) ==
                    std::tie(b.width, b.height, b.colorCount, b.planes, b.bitCount, b.data),
                "a written .ico reads back image by image");
    }
}

} // namespace corvella::fuzz
