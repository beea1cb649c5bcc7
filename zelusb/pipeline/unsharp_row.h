// The row kernel of the unsharp mask, written once and compiled for baseline
// x86-64 and for AVX2 (unsharp_filter.cpp). Plain loops over bytes that the
// compiler vectorises; all arithmetic is integer, so both builds agree.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace zel::unsharp {

constexpr std::ptrdiff_t kPixel = 3;           // neighbours are the same channel of adjacent pixels
constexpr std::ptrdiff_t kMargin = 2 * kPixel; // two replicated pixels each side

// edge[i] = 1 when mid[i] differs by more than threshold from above[i],
// below[i], mid[i - 3] or mid[i + 3]; the margins hold replicated pixels.
// Byte-wide distances (max - min) keep the loop in 8-bit lanes.
[[gnu::always_inline]] inline void markEdges(const std::uint8_t* __restrict above, const std::uint8_t* __restrict mid,
                                             const std::uint8_t* __restrict below, std::ptrdiff_t n,
                                             std::uint8_t threshold, std::uint8_t* __restrict edge) {
    const std::uint8_t* __restrict left = mid - kPixel;
    const std::uint8_t* __restrict right = mid + kPixel;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const std::uint8_t c = mid[i], a = above[i], b = below[i], l = left[i], r = right[i];
        const auto da = std::uint8_t(std::max(c, a) - std::min(c, a));
        const auto db = std::uint8_t(std::max(c, b) - std::min(c, b));
        const auto dl = std::uint8_t(std::max(c, l) - std::min(c, l));
        const auto dr = std::uint8_t(std::max(c, r) - std::min(c, r));
        edge[i] = std::max(std::max(da, db), std::max(dl, dr)) > threshold;
    }
}

// One output row. rows[0..4] are the rows two above to two below, each
// pointing at its first value with kMargin bytes of margin on both sides.
// edgeAbove and edge hold the edge flags of the rows above and of this row;
// edge[-3..-1] are read as the flags left of the row and must be 0.
// column is scratch for n + 2 * kMargin sums.
[[gnu::always_inline]] inline void sharpenRow(const std::uint8_t* const rows[5], std::ptrdiff_t n,
                                              const std::uint8_t* __restrict edgeAbove,
                                              const std::uint8_t* __restrict edge, std::int32_t amount,
                                              std::uint16_t* __restrict column, std::uint8_t* __restrict out) {
    const std::uint8_t *__restrict r0 = rows[0] - kMargin, *__restrict r1 = rows[1] - kMargin,
                                   *__restrict r2 = rows[2] - kMargin, *__restrict r3 = rows[3] - kMargin,
                                   *__restrict r4 = rows[4] - kMargin;
    for (std::ptrdiff_t i = 0; i < n + 2 * kMargin; ++i)
        column[i] = std::uint16_t(r0[i] + r1[i] + r2[i] + r3[i] + r4[i]);
    const std::uint8_t* __restrict mid = rows[2];
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const int c = mid[i];
        const int sum = column[i] + column[i + 3] + column[i + 6] + column[i + 9] + column[i + 12];
        const int sharp = std::clamp(c + (((c - sum / 25) * amount) >> 8), 0, 255);
        out[i] = std::uint8_t((edge[i] | edge[i - kPixel] | edgeAbove[i]) ? sharp : c);
    }
}

} // namespace zel::unsharp
