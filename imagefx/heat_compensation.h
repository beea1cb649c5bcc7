// Heat compensation: as a plane's lines go by, heat builds up in the head, and
// energies are lowered in steps to make up for it.
//
// The image's columns form four equal quarters (floor(W / 4) columns each; a
// remainder is left alone). Each line, every column adds its energy to its
// quarter's sum and then loses (heat weight of its level x H) >> 10, never
// going below 0. When at least one quarter sum reaches T / 4, the heat
// accumulator Q grows by all four sums; when Q passes the limit L, L is taken
// off Q and the heat step H grows by one, up to the ceiling Hmax.
//   L    = ((a A) >> 15) W (unsigned 32-bit), never when A = 0
//   T    = ((b B) >> 15) W (unsigned 32-bit), 0 when B = 0
//   Hmax = (c C) >> 10, 1023 when C = 0
#pragma once

#include <array>
#include <cstdint>

#include "imagefx.h"
#include "imagefx/line_kernels.h"

namespace zel::imagefx {

class HeatCompensation {
public:
    void configure(const ImageFxSettings& settings, int plane);

    // One line. `energy` and `levels` point at column `firstColumn` of the
    // `count` columns present (the columns on the head line).
    void apply(const LineKernels& kernels, std::int16_t* energy, const std::uint8_t* levels, std::int32_t firstColumn,
               std::int32_t count);

private:
    // loss_[level] = (heat weight x H) >> 10, refreshed when H changes.
    void refreshLoss();

    std::array<std::uint16_t, 256> weight_{};
    std::array<std::int32_t, 256> loss_{};
    std::uint32_t quarterWidth_ = 0;
    bool limited_ = false;
    std::uint32_t limit_ = 0;
    std::uint32_t trigger_ = 0;
    std::int32_t ceiling_ = 0;
    std::int32_t step_ = 0;         // H
    std::uint32_t accumulated_ = 0;  // Q
};

} // namespace zel::imagefx
