/*
 * Lowers one plane's energies line by line to make up for head heat: configure resets the plane's
 * constants, H and Q, and apply sums the quarters, grows Q and, when Q passes L, raises H and
 * rebuilds the loss table used from the next line on.
 */
#include "imagefx/heat_compensation.h"

#include <algorithm>

#include "imagefx/wrap_math.h"

namespace zel::imagefx {

void HeatCompensation::configure(const ImageFxSettings& settings, int plane) {
    std::copy(std::begin(settings.heatWeight[plane]), std::end(settings.heatWeight[plane]), weight_.begin());
    const std::uint32_t width = settings.width;
    quarterWidth_ = width / 4;
    const auto base = [](std::int32_t b) { return static_cast<std::uint32_t>(b); };
    limited_ = settings.limitBase[plane] != 0;
    // The base is cast to unsigned 32-bit before the product, so L is computed in unsigned
    // arithmetic.
    limit_ = ((settings.limitFactor[plane] * base(settings.limitBase[plane])) >> 15) * width;
    // With B = 0 the threshold is 0, so every line's sums reach it and Q grows on every line.
    trigger_ = settings.triggerBase[plane] == 0
                   ? 0
                   : ((settings.triggerFactor[plane] * base(settings.triggerBase[plane])) >> 15) * width;
    ceiling_ = settings.ceilingBase[plane] == 0
                   ? 1023
                   : mul32(settings.ceilingFactor[plane], settings.ceilingBase[plane]) >> 10;
    step_ = 0;
    accumulated_ = 0;
    refreshLoss();
}

void HeatCompensation::refreshLoss() {
    for (int level = 0; level < 256; ++level) loss_[level] = mul32(weight_[level], step_) >> 10;
}

void HeatCompensation::apply(const LineKernels& kernels, std::int16_t* energy, const std::uint8_t* levels,
                             std::int32_t firstColumn, std::int32_t count) {
    std::array<std::uint32_t, 4> sums{};
    const std::int64_t quarter = quarterWidth_;
    const std::int64_t end = std::int64_t{firstColumn} + count;
    for (int q = 0; q < 4; ++q) {
        // Quarter q covers columns [qN, (q+1)N) with N = floor(W / 4), clipped to the visible run
        // and made relative to firstColumn; e.g. W = 1000, firstColumn 100, count 800 gives
        // quarter 0 as 0 ... 150 and quarter 3 as 650 ... 800.
        const std::int64_t from = std::max<std::int64_t>(q * quarter, firstColumn) - firstColumn;
        const std::int64_t to = std::min<std::int64_t>((q + 1) * quarter, end) - firstColumn;
        if (from < to)
            sums[q] = kernels.compensateHeat(energy + from, levels + from, loss_.data(), static_cast<std::int32_t>(to - from));
    }
    const std::uint32_t threshold = trigger_ / 4;
    if (std::any_of(sums.begin(), sums.end(), [&](std::uint32_t s) { return s >= threshold; }))
        accumulated_ += sums[0] + sums[1] + sums[2] + sums[3];
    // At most one step per line: L is taken off once, even if Q stays above it.
    if (limited_ && accumulated_ > limit_) {
        accumulated_ -= limit_;
        if (step_ < ceiling_) {
            ++step_;
            refreshLoss();
        }
    }
}

} // namespace zel::imagefx
