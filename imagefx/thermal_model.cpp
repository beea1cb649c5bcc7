#include "imagefx/thermal_model.h"

#include <algorithm>
#include <bit>

#include "imagefx/wrap_math.h"

namespace zel::imagefx {

namespace {

// floor(flow * 65536 / capacity), truncated towards zero, kept to 32 bits.
std::int32_t coefficient(std::int32_t flow, std::int32_t capacity) {
    return static_cast<std::int32_t>(std::int64_t{flow} * 65536 / capacity);
}

// h = f >> 1, limited to the signed 16-bit range.
std::int32_t lateralHalf(std::int32_t f) { return std::clamp(f >> 1, -32768, 32767); }

// An energy kept within 0 ... EMAX (EMAX >= 0).
std::int32_t keep(std::int32_t energy, std::int32_t emax) { return std::min(std::max(energy, 0), emax); }

} // namespace

bool ThermalModel::configure(const ImageFxSettings& settings, int plane) {
    const std::int32_t* f = settings.thermal[plane].f;
    if (f[0] == 0 || f[1] == 0 || f[2] == 0) return false;
    k1_ = coefficient(f[9], f[0]);
    k2_ = coefficient(f[10], f[0]);
    k3_ = coefficient(f[10], f[1]);
    k4_ = coefficient(f[11], f[1]);
    k5_ = coefficient(f[11], f[2]);
    k6_ = coefficient(f[12], f[2]);
    lateralHalf_ = {lateralHalf(f[8]), lateralHalf(f[7]), lateralHalf(f[6])};
    emax_ = settings.emax[plane];
    bits_ = std::bit_width(static_cast<unsigned>(emax_));
    g_ = static_cast<std::int32_t>((std::int64_t{1} << (bits_ + 20)) / f[2]);
    lookAheadGain_ = f[16];
    lookAheadThreshold_ = f[17];
    std::copy(std::begin(settings.risingGain[plane]), std::end(settings.risingGain[plane]), rising_.begin());
    std::copy(std::begin(settings.fallingGain[plane]), std::end(settings.fallingGain[plane]), falling_.begin());
    layers_[0].fill(f[5]);
    layers_[1].fill(f[4]);
    layers_[2].fill(f[3]);
    return true;
}

void ThermalModel::run(std::int16_t* energy, const std::uint8_t* levels, const std::int16_t* lookAhead,
                       std::int32_t firstDot, std::int32_t count) {
    feedback(energy, levels, firstDot, count);
    exchange(firstDot, count);
    for (int layer = 0; layer < 3; ++layer) conduct(layers_[layer], lateralHalf_[layer]);
    if (lookAhead) correctLookAhead(energy, lookAhead, firstDot, count);
}

void ThermalModel::feedback(std::int16_t* energy, const std::uint8_t* levels, std::int32_t firstDot,
                            std::int32_t count) {
    std::int32_t* l1 = layers_[0].data() + kGuard + firstDot;
    // Table look-ups first, then arithmetic only.
    for (std::int32_t x = 0; x < count; ++x) {
        risingGain_[x] = rising_[levels[x]];
        fallingGain_[x] = falling_[levels[x]];
    }
    // Locals: the stores through `energy` would otherwise make the compiler
    // reload the members on every column.
    const std::int32_t g = g_, emax = emax_;
    const int bits = bits_;
    const std::int32_t* rising = risingGain_.data();
    const std::int32_t* falling = fallingGain_.data();
    for (std::int32_t x = 0; x < count; ++x) {
        const std::int32_t e = energy[x];
        const std::int32_t t = mul32(add32(l1[x], e), g) >> 20;
        const std::int32_t d = sub32(e, t);
        const std::int32_t up = rising[x], down = falling[x];  // both loaded: no branch in the loop
        const std::int32_t gain = d >= 0 ? up : down;
        const std::int32_t kept = keep(add32(e, mul32(gain, d) >> bits), emax);
        l1[x] = add32(l1[x], kept);
        energy[x] = static_cast<std::int16_t>(kept);
    }
}

void ThermalModel::exchange(std::int32_t firstDot, std::int32_t count) {
    std::int32_t* l1 = layers_[0].data() + kGuard + firstDot;
    std::int32_t* l2 = layers_[1].data() + kGuard + firstDot;
    std::int32_t* l3 = layers_[2].data() + kGuard + firstDot;
    const std::int32_t k1 = k1_, k2 = k2_, k3 = k3_, k4 = k4_, k5 = k5_, k6 = k6_;
    for (std::int32_t x = 0; x < count; ++x) {
        const std::int32_t q21 = sub32(mul32(l2[x], k4), mul32(l1[x], k5)) >> 17;
        const std::int32_t loss1 = mul32(l1[x], k6) >> 17;
        const std::int32_t q32 = sub32(mul32(l3[x], k2), mul32(l2[x], k3)) >> 17;
        const std::int32_t loss3 = mul32(l3[x], k1) >> 17;
        l1[x] = sub32(add32(l1[x], q21), loss1);
        l2[x] = sub32(add32(l2[x], q32), q21);
        l3[x] = sub32(sub32(l3[x], loss3), q32);
    }
}

void ThermalModel::conduct(Layer& layer, std::int32_t half) {
    constexpr int first = kGuard;
    constexpr int last = kEntries - kGuard - 1;
    layer[first - 2] = layer[first - 1] = layer[first];
    layer[last + 2] = layer[last + 1] = layer[last];
    // slope_[i] = h (L[i-1] - 2 L[i] + L[i+1]) for every entry with two neighbours.
    for (int i = first - 1; i <= last + 1; ++i)
        slope_[i] = mul32(half, add32(sub32(layer[i - 1], mul32(2, layer[i])), layer[i + 1]));
    for (int i = first; i <= last; ++i) {
        const std::int32_t curvature = sub32(sub32(mul32(2, slope_[i]), slope_[i - 1]), slope_[i + 1]);
        const std::int32_t next = sub32(add32(layer[i], slope_[i] >> 6), mul32(curvature >> 7, half) >> 7);
        layer[i] = std::max(0, next);
    }
}

void ThermalModel::correctLookAhead(std::int16_t* energy, const std::int16_t* lookAhead, std::int32_t firstDot,
                                    std::int32_t count) const {
    const std::int32_t* l1 = layers_[0].data() + kGuard + firstDot;
    const std::int32_t g = g_, emax = emax_, gain = lookAheadGain_, threshold = lookAheadThreshold_;
    const int bits = bits_;
    // Every column's correction depends on that column only, so the order of
    // the columns does not matter.
    for (std::int32_t x = 0; x < count; ++x) {
        const std::int32_t a = lookAhead[x];
        const std::int32_t t = mul32(add32(l1[x], a), g) >> 20;
        const std::int32_t v = sub32(a, t);
        const std::int32_t correction = v < threshold ? sub32(0, mul32(mul32(v, v), gain) >> bits) : 0;
        energy[x] = static_cast<std::int16_t>(keep(add32(energy[x], correction), emax));
    }
}

} // namespace zel::imagefx
