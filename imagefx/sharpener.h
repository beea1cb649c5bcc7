// Neighbour sharpening and the energy line.
//
// The dead zone S(d) = -d when d^2 < THR^2, else d, turns a small difference
// to a neighbour into a pull towards it and a larger one into a push away.
// The sharpened level of a pixel v with neighbours above, below, left, right:
//   c = v + ((KY (S(v-above) + S(v-below)) + KX (S(v-left) + S(v-right))) >> 7),
// cut to 255, raised to 1 when 0 or below, and 0 when v is 0. Its energy is
// the plane's energy table at c (cut to 1023).
#pragma once

#include <array>
#include <cstdint>

#include "imagefx.h"

namespace zel::imagefx {

class Sharpener {
public:
    // Reads KX, KY and THR of the plane (all 0 when sharpening is off) and the
    // plane's energy table.
    void configure(const ImageFxSettings& settings, int plane);

    // Energies of `count` (at most 2048) columns. The rows point at the first
    // column; index -1 and `count` are its neighbours (0 outside the image).
    void energyLine(const std::uint8_t* above, const std::uint8_t* current, const std::uint8_t* below,
                    std::int32_t count, std::int16_t* energy);

    // The energy table at a level (cut to 1023).
    std::int16_t energyAt(int level) const { return energyTable_[level]; }

private:
    // S(d); |d| < THR is d^2 < THR^2 for the differences of two levels.
    std::int32_t deadZone(std::int32_t d) const { return (d < 0 ? -d : d) < threshold_ ? -d : d; }
    void sharpenedLevels(const std::uint8_t* above, const std::uint8_t* current, const std::uint8_t* below,
                         std::int32_t count);

    std::array<std::int16_t, 256> energyTable_{};
    std::array<std::uint8_t, 2048> levels_{};  // sharpened levels of one line
    bool on_ = false;
    std::int32_t kx_ = 0;
    std::int32_t ky_ = 0;
    std::int32_t threshold_ = 0;
};

} // namespace zel::imagefx
