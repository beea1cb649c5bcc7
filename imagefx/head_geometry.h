// Where the image's columns sit on the head line, and which of them the engine
// works on.
//
// Column x lands on dot firstDot + x, firstDot = floor((HEADW - W) / 2) + XOFF.
// Only columns on dots 0 ... 2047 (the engine's head line) are "visible" and
// computed; they form one run [firstVisible, firstVisible + visibleCount).
// Line buffers hold the visible columns plus one neighbour on each side:
// buffer index i holds column firstVisible - 1 + i, so the visible columns are
// at indexes 1 ... visibleCount, and neighbours outside the image stay 0.
#pragma once

#include <cstdint>

namespace zel::imagefx {

inline constexpr int kHeadDots = 2048;
// Bytes of a line buffer: the visible columns, a neighbour on each side, padding.
inline constexpr int kLineBytes = kHeadDots + 4;

struct HeadGeometry {
    std::int32_t width = 0;         // W, image columns
    std::int32_t headWidth = 0;     // HEADW, dots per output line
    std::int32_t placement = 0;     // floor((HEADW - W) / 2): position of column 0 on a 2048-byte line
    std::int32_t firstDot = 0;      // placement + XOFF: the dot of column 0
    std::int32_t firstVisible = 0;  // first column on dots 0 ... 2047
    std::int32_t visibleCount = 0;  // number of such columns (0 ... 2048)
    std::int32_t storedBegin = 0;   // columns kept in line buffers: [storedBegin, storedEnd)
    std::int32_t storedEnd = 0;

    static HeadGeometry make(std::uint16_t width, std::uint16_t headWidth, std::int16_t xOffset);

    // Index of column x in a line buffer (x in [storedBegin, storedEnd)).
    std::int32_t bufferIndex(std::int32_t column) const { return column - firstVisible + 1; }
    // Dot of the first visible column.
    std::int32_t firstVisibleDot() const { return firstDot + firstVisible; }
};

} // namespace zel::imagefx
