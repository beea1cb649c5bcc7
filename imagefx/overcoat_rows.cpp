/*
 * Fills the stored columns of every counted row with the one overcoat level.
 */
#include "imagefx/overcoat_rows.h"

#include <cstring>

namespace zel::imagefx {

void OvercoatRows::readNext(std::uint8_t* line) {
    const std::int32_t count = geometry_.storedEnd - geometry_.storedBegin;
    if (count > 0) std::memset(line + geometry_.bufferIndex(geometry_.storedBegin), level_, count);
}

} // namespace zel::imagefx
