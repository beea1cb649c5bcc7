#include "colorxform/byte_output_curves.h"

#include <lcms2_plugin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "colorxform/channel_rule.h"
#include "colorxform/curve_stage.h"

namespace colorxform {

namespace {

// Inputs this close to a threshold are evaluated exactly, so that rounding
// noise in the curve's evaluation near a byte boundary cannot matter.
constexpr float kMargin = 1.0f / 16384;

// The byte a pipeline output v becomes: through the percent of ink and back
// for InkPercent, as LittleCMS's formatter and the library's packing do.
template <OutputUnits Units>
std::uint8_t outputByte(float v) {
    if constexpr (Units == OutputUnits::InkPercent) {
        const auto percent = static_cast<float>(static_cast<double>(v) * 100.0);
        v = static_cast<float>(static_cast<double>(percent) / 100.0);
    }
    return channelToByte(v);
}

template <OutputUnits Units>
class ByteCurve {
public:
    explicit ByteCurve(const cmsToneCurve* curve) : curve_(curve) {
        const std::uint8_t first = byteAt(0.0f), last = byteAt(1.0f);
        rises_ = first < last;
        if (!rises_) return;
        first_ = first;
        for (unsigned k = first + 1u; k <= last; ++k)
            thresholds_.push_back(lowestReaching(static_cast<std::uint8_t>(k)));
        for (unsigned b = 0; b <= kBuckets; ++b) {
            const float start = static_cast<float>(b) / kBuckets;
            bucketStart_[b] = static_cast<std::uint16_t>(
                std::upper_bound(thresholds_.begin(), thresholds_.end(), start) - thresholds_.begin());
        }
        // A curve that falls anywhere is left exact; sampled, as a guard.
        for (unsigned i = 0; i < kSamples && rises_; ++i)
            rises_ = byteAt(static_cast<float>(i) / kSamples) <= byteAt(static_cast<float>(i + 1) / kSamples);
        // The value standing for byte k must come out as k.
        for (unsigned k = first; k <= last && rises_; ++k) rises_ = outputByte<Units>(valueOf(k)) == k;
    }

    float operator()(float x) const {
        if (rises_ && x >= 0.0f && x <= 1.0f) {
            // The thresholds at or below x: those below its bucket's start, then a few more.
            std::size_t below = bucketStart_[static_cast<std::size_t>(x * kBuckets)];
            while (below < thresholds_.size() && thresholds_[below] <= x) ++below;
            const bool nearLower = below > 0 && x - thresholds_[below - 1] < kMargin;
            const bool nearUpper = below < thresholds_.size() && thresholds_[below] - x < kMargin;
            if (!nearLower && !nearUpper) return valueOf(first_ + static_cast<unsigned>(below));
        }
        return cmsEvalToneCurveFloat(curve_, x);
    }

private:
    static constexpr unsigned kSamples = 4096;
    static constexpr unsigned kBuckets = 4096;  // 0..1 in equal parts, for a first guess

    std::uint8_t byteAt(float x) const { return outputByte<Units>(cmsEvalToneCurveFloat(curve_, x)); }
    static float valueOf(unsigned k) { return static_cast<float>(k / 255.0); }

    // The smallest float in 0..1 whose byte reaches k, by bisection over the
    // ordered bit patterns of the non-negative floats.
    float lowestReaching(std::uint8_t k) const {
        std::uint32_t low = 0, high = std::bit_cast<std::uint32_t>(1.0f);  // byteAt(high) >= k
        while (high - low > 1) {
            const std::uint32_t middle = low + (high - low) / 2;
            (byteAt(std::bit_cast<float>(middle)) >= k ? high : low) = middle;
        }
        return std::bit_cast<float>(high);
    }

    const cmsToneCurve* curve_;
    bool rises_ = false;
    unsigned first_ = 0;
    std::vector<float> thresholds_;  // thresholds_[i]: the lowest input of byte first_ + i + 1
    std::array<std::uint16_t, kBuckets + 1> bucketStart_{};  // thresholds at or below b / kBuckets
};

} // namespace

cmsStage* byteOutputCurves(const cmsStage* curves, OutputUnits units) {
    if (units == OutputUnits::InkPercent)
        return CurveStage<ByteCurve<OutputUnits::InkPercent>>::make(curves, kByteCurvesType);
    return CurveStage<ByteCurve<OutputUnits::Unit>>::make(curves, kByteCurvesType);
}

} // namespace colorxform
