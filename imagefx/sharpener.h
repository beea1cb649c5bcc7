// Neighbour sharpening and the energy line.
//
// The dead zone S(d) = -d when d^2 < THR^2, else d, turns a small difference
// to a neighbour into a pull towards it and a larger one into a push away.
// The sharpened level of a pixel v with neighbours above, below, left, right:
//   c = v + ((KY (S(v-above) + S(v-below)) + KX (S(v-left) + S(v-right))) >> 7),
// cut to 255, raised to 1 when 0 or below, and 0 when v is 0. Its energy is
// the plane's energy table at c (cut to 1023). The loops are the line
// kernels' (line_kernels.h); this holds a plane's settings for them.
#pragma once

#include <array>
#include <cstdint>

#include "imagefx.h"
#include "imagefx/line_kernels.h"

namespace zel::imagefx {

class Sharpener {
public:
    // Reads KX, KY and THR of the plane (all 0 when sharpening is off) and the
    // plane's energy table.
    void configure(const ImageFxSettings& settings, int plane);

    const SharpenSettings& settings() const { return settings_; }
    // The energy table (cut to 1023), one 32-bit entry per level.
    const std::int32_t* energyTable() const { return energyTable_.data(); }

private:
    std::array<std::int32_t, 256> energyTable_{};
    SharpenSettings settings_;
};

} // namespace zel::imagefx
