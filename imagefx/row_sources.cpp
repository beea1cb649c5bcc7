/*
 * Reads rows of W bytes from a block of bytes. readNext copies the row at the current position and
 * moves on by W; rewind and readPastEnd use the row before that position.
 */
#include "imagefx/row_sources.h"

#include <algorithm>
#include <cstring>

namespace zel::imagefx {

ByteRows::ByteRows(std::span<const std::uint8_t> bytes, Bytes mode, const HeadGeometry& geometry,
                   std::int32_t rows)
    : RowSource(rows), bytes_(bytes), inverted_(mode == Bytes::Inverted), geometry_(geometry),
      rowBytes_(static_cast<std::uint64_t>(geometry.width)) {}

void ByteRows::readNext(std::uint8_t* line) {
    copyRow(position_, line);
    position_ += rowBytes_;
}

void ByteRows::readPastEnd(std::uint8_t* line) { copyRow(previousRow(), line); }

void ByteRows::rewind() { position_ = previousRow(); }

void ByteRows::copyRow(std::uint64_t rowStart, std::uint8_t* line) const {
    std::uint64_t count = static_cast<std::uint64_t>(geometry_.storedEnd - geometry_.storedBegin);
    // Nothing to copy; an empty block would also make the modulo below divide by zero.
    if (count == 0 || bytes_.empty()) return;
    std::uint8_t* out = line + geometry_.bufferIndex(geometry_.storedBegin);
    // Offsets wrap modulo the block size, so the matte pattern repeats. For example, a 100-byte
    // block with rowStart 96 and storedBegin 2 starts at byte 98, copies two bytes, then continues
    // from byte 0.
    std::uint64_t at = (rowStart + static_cast<std::uint64_t>(geometry_.storedBegin)) % bytes_.size();
    while (count > 0) {
        const std::uint64_t chunk = std::min<std::uint64_t>(count, bytes_.size() - at);
        const std::uint8_t* in = bytes_.data() + at;
        if (inverted_)
            std::transform(in, in + chunk, out, [](std::uint8_t v) { return static_cast<std::uint8_t>(255 - v); });
        else
            std::memcpy(out, in, chunk);
        out += chunk;
        count -= chunk;
        at = 0;
    }
}

} // namespace zel::imagefx
