/*
 * Builds each texture row by drawing a fresh random head line, then copying the part of it under
 * the stored columns; the stored columns outside the line stay zero.
 */
#include "imagefx/texture_rows.h"

#include <algorithm>
#include <cstring>

namespace zel::imagefx {

void TextureRows::drawHeadLine() {
    const int repeat = cells_ == Cells::TwoByTwo ? 2 : 1;
    std::uint8_t* out = headLine_.data();
    // Each number gives four levels, so 2048 / (4 * repeat) numbers fill the line: 256 with 2 x 2
    // cells, 512 otherwise.
    for (int n = 0; n < kHeadDots / (4 * repeat); ++n) {
        const std::uint32_t r = random_.next();
        for (int shift = 1; shift <= 13; shift += 4) {
            const std::uint8_t level = levels_[(r >> shift) & 3];
            for (int k = 0; k < repeat; ++k) *out++ = level;
        }
    }
}

void TextureRows::readNext(std::uint8_t* line) {
    drawHeadLine();
    const HeadGeometry& g = geometry_;
    if (g.storedBegin == g.storedEnd) return;
    std::uint8_t* stored = line + g.bufferIndex(g.storedBegin);
    std::memset(stored, 0, g.storedEnd - g.storedBegin);
    // Columns whose position lies on the head line.
    const std::int32_t first = std::max(g.storedBegin, -g.placement);
    const std::int32_t end = std::min(g.storedEnd, kHeadDots - g.placement);
    if (first < end) std::memcpy(line + g.bufferIndex(first), headLine_.data() + g.placement + first, end - first);
}

} // namespace zel::imagefx
