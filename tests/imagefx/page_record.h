// The page record the imagefx kernel checks and benchmarks start from:
// sharpening and the thermal model on, and on every plane EMAX 1023, heat
// steps with room to climb and the thermal blocks of a typical head. The
// caller adds the tables, sharpening weights and overcoat it works with.
// Header only, so that the benchmarks use it without the test libraries.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "imagefx.h"

namespace zel::imagefx::test {

inline ImageFxSettings pageRecord(std::uint16_t width, std::uint16_t rows, std::uint16_t headWidth,
                                  std::int16_t xOffset = 0) {
    ImageFxSettings s{};
    s.width = width;
    s.rows = rows;
    s.headWidth = headWidth;
    s.xOffset = xOffset;
    s.sharpening = 1;
    s.thermalModel = 1;
    for (int p = 0; p < 4; ++p) {
        s.emax[p] = 1023;
        s.limitFactor[p] = 1;
        s.limitBase[p] = 32768 * 100;
        s.triggerFactor[p] = 1;
        s.triggerBase[p] = 32768 * 100;
        s.ceilingFactor[p] = 1;
        s.ceilingBase[p] = 40 * 1024;
        std::int32_t* f = s.thermal[p].f;
        f[0] = f[1] = f[2] = 65536;
        const std::int32_t rest[] = {3000, 1500, 400, 20, 30, 40, 1500, 4000, 9000, 2500, 0, 0, 0, 3, 150};
        std::copy(std::begin(rest), std::end(rest), f + 3);
    }
    return s;
}

} // namespace zel::imagefx::test
