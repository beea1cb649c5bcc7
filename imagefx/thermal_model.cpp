/*
 * Sets up the three-layer head model for one plane and runs it line by line through the line
 * kernels. configure derives the exchange coefficients, lateral halves, EMAX scale and packed
 * gains, and sets the initial heat of each layer. run feeds energy back and exchanges heat,
 * conducts each layer sideways, then optionally applies look-ahead. The layers keep their heat
 * from one line to the next.
 */
#include "imagefx/thermal_model.h"

#include <algorithm>
#include <bit>

namespace zel::imagefx {

namespace {

// floor(flow * 65536 / capacity), truncated towards zero, kept to 32 bits.
std::int32_t coefficient(std::int32_t flow, std::int32_t capacity) {
    return static_cast<std::int32_t>(std::int64_t{flow} * 65536 / capacity);
}

// h = f >> 1, limited to the signed 16-bit range.
std::int32_t lateralHalf(std::int32_t f) { return std::clamp(f >> 1, -32768, 32767); }

} // namespace

bool ThermalModel::configure(const ImageFxSettings& settings, int plane) {
    const std::int32_t* f = settings.thermal[plane].f;
    // These capacities are the divisors of coefficient and of g; a zero would divide by zero.
    if (f[0] == 0 || f[1] == 0 || f[2] == 0) return false;
    ThermalColumns& c = columns_;
    c.k1 = coefficient(f[9], f[0]);
    c.k2 = coefficient(f[10], f[0]);
    c.k3 = coefficient(f[10], f[1]);
    c.k4 = coefficient(f[11], f[1]);
    c.k5 = coefficient(f[11], f[2]);
    c.k6 = coefficient(f[12], f[2]);
    lateralHalf_ = {lateralHalf(f[8]), lateralHalf(f[7]), lateralHalf(f[6])};
    c.emax = settings.emax[plane];
    // The bit width of EMAX sets the scale of g; for example, EMAX 1023 gives 10 bits, so g = 2^30
    // / f[2].
    c.bits = std::bit_width(static_cast<unsigned>(c.emax));
    c.g = static_cast<std::int32_t>((std::int64_t{1} << (c.bits + 20)) / f[2]);
    c.lookAheadGain = f[16];
    c.lookAheadThreshold = f[17];
    for (int level = 0; level < 256; ++level)
        gains_[level] = static_cast<std::int32_t>(static_cast<std::uint16_t>(settings.risingGain[plane][level]) |
                                                  static_cast<std::uint32_t>(settings.fallingGain[plane][level]) << 16);
    c.gains = gains_.data();
    layers_[0].fill(f[5]);
    layers_[1].fill(f[4]);
    layers_[2].fill(f[3]);
    return true;
}

void ThermalModel::run(const LineKernels& kernels, const LineRows& rows, const Sharpener& sharpener,
                       const std::uint8_t* const* next, std::int16_t* energy, std::int32_t firstDot,
                       std::int32_t count) {
    std::int32_t* l1 = layers_[0].data() + kGuard + firstDot;
    kernels.energyFeedbackExchange(rows, count, sharpener.settings(), sharpener.energyTable(), columns_, energy, l1,
                                   layers_[1].data() + kGuard + firstDot, layers_[2].data() + kGuard + firstDot);
    for (int layer = 0; layer < 3; ++layer)
        kernels.conduct(layers_[layer].data(), kEntries, lateralHalf_[layer], slope_.data());
    if (next) kernels.correctLookAhead(next, count, sharpener.energyTable(), columns_, l1, energy);
}

} // namespace zel::imagefx
