/*
 * Places an image line on the head: it is centred, shifted by xOffset, and reduced to the columns
 * that land on head dots, plus one neighbour on each side.
 */
#include "imagefx/head_geometry.h"

#include <algorithm>

namespace zel::imagefx {

HeadGeometry HeadGeometry::make(std::uint16_t width, std::uint16_t headWidth, std::int16_t xOffset) {
    HeadGeometry g;
    g.width = width;
    g.headWidth = headWidth;
    g.placement = (g.headWidth - g.width) >> 1;  // floor, also when the image is wider than the head
    g.firstDot = g.placement + xOffset;
    // Example: firstDot -10 with W = 100 gives begin 10, so column 10 lands on dot 0.
    const std::int32_t begin = std::clamp(-g.firstDot, 0, g.width);
    const std::int32_t end = std::clamp(kHeadDots - g.firstDot, 0, g.width);
    // When no column lands on the head, the visible and stored fields keep their defaults.
    if (begin < end) {
        g.firstVisible = begin;
        g.visibleCount = end - begin;
        g.storedBegin = std::max(0, begin - 1);
        g.storedEnd = std::min(g.width, end + 1);
    }
    return g;
}

} // namespace zel::imagefx
