#include "zelusb/pipeline/tone_adjuster.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

constexpr double kLumaWeights[ToneAdjuster::kLumaTables] = {0.299, 0.587, 0.114, 0.1687,
                                                            0.3313, 0.4187, 0.0813, 0.5};

// Channel gamma x for steps -20..20.
constexpr float kChannelGamma[41] = {
    0.30f, 0.34f, 0.37f, 0.41f, 0.44f, 0.48f, 0.51f, 0.55f, 0.58f, 0.62f, 0.65f, 0.69f, 0.72f, 0.76f,
    0.79f, 0.83f, 0.86f, 0.90f, 0.93f, 0.97f, 1.00f, 1.10f, 1.20f, 1.35f, 1.40f, 1.50f, 1.60f, 1.70f,
    1.80f, 1.90f, 2.00f, 2.10f, 2.20f, 2.35f, 2.40f, 2.50f, 2.60f, 2.70f, 2.80f, 2.90f, 3.00f};

// The packed fields of a channel's contribution: luminance in bits 0-20,
// blue and red difference plus kBias in bits 21-41 and 42-62. Three biased
// contributions add up without carrying from one field into the next.
constexpr int kFieldBits = 21;
constexpr std::uint64_t kFieldMask = (std::uint64_t{1} << kFieldBits) - 1;
constexpr std::int64_t kBias = 1 << 15;  // above every colour-difference part (at most 16320)

std::uint64_t pack(std::int32_t y, std::int32_t cb, std::int32_t cr) {
    return std::uint64_t(y) | std::uint64_t(cb + kBias) << kFieldBits | std::uint64_t(cr + kBias) << (2 * kFieldBits);
}

std::int32_t roundHalfUp(double v) { return std::int32_t(std::floor(v + 0.5)); }

std::uint8_t toByte(double v) { return std::uint8_t(std::clamp(std::floor(v), 0.0, 255.0)); }

std::uint8_t toByte(int v) { return std::uint8_t(std::clamp(v, 0, 255)); }

// v^g / 255^g x 255 in double precision, as the gamma tables of the printer
// are computed. A very large gamma (only a settings file can give one)
// overflows both powers; the ratio is then taken directly.
std::uint8_t gammaValue(int v, double g) {
    double r = std::pow(double(v), g) / std::pow(255.0, g) * 255.0;
    if (!std::isfinite(r)) r = std::pow(v / 255.0, g) * 255.0;
    return toByte(r);
}

} // namespace

ToneAdjuster::ToneAdjuster() {
    for (int s = kMinStep; s <= kMaxStep; ++s) {
        const std::size_t i = index(s);
        brightness_[i] = s <= 0 ? 160 * s : roundHalfUp(211.2 * s);
        saturation_[i] = roundHalfUp(1024 + 19.2 * s);
        contrastFactor_[i] = roundHalfUp(1024 + 20.48 * s);
        contrastOffset_[i] = roundHalfUp(-20.48 * s * 16384);
    }
    for (int t = 0; t < kLumaTables; ++t)
        for (int v = 0; v < 256; ++v) luma_[t][v] = roundHalfUp(v * 128 * kLumaWeights[t]);
    for (std::uint64_t d = 1; d < reciprocal_.size(); ++d) reciprocal_[d] = ((std::uint64_t{1} << 32) + d - 1) / d;
    for (int theta = -120; theta < 480; ++theta) {
        const int t = (theta + 360) % 360;
        hueWeight_[std::size_t(theta + 120)] =
            std::uint16_t(t < 60 ? t * 17 : t < 180 ? 1024 : t < 240 ? (240 - t) * 17 : 0);
    }
    configure(ColourAdjustSettings{});
}

int ToneAdjuster::clampStep(int step) { return std::clamp(step, kMinStep, kMaxStep); }

float ToneAdjuster::channelGamma(int step) { return kChannelGamma[index(step)]; }

void ToneAdjuster::configure(const ColourAdjustSettings& settings) {
    const double g = settings.gamma100 / 100.0;
    for (int v = 0; v < 256; ++v) {
        const std::uint8_t c = gammaValue(v, g);
        contribution_[0][v] = pack(luma_[YFromR][c], -luma_[CbFromR][c], luma_[Half][c]);
        contribution_[1][v] = pack(luma_[YFromG][c], -luma_[CbFromG][c], -luma_[CrFromG][c]);
        contribution_[2][v] = pack(luma_[YFromB][c], luma_[Half][c], -luma_[CrFromB][c]);
    }
    const int steps[3] = {settings.redGamma, settings.greenGamma, settings.blueGamma};
    for (int c = 0; c < 3; ++c) {
        const double exponent = 1.0 / double(channelGamma(steps[c]));
        for (int v = 0; v < 256; ++v) curve_[c][v] = toByte(std::pow(v / 255.0, exponent) * 255.0);
    }
    luminanceOffset_ = brightnessOffset(settings.brightness);
    // Contrast step 0 scales by 1024 alone, which the general form gives too
    // (m = 1024, o = 0), and the max(0, ...) cannot act on a non-negative Y.
    contrastM_ = contrastFactor(settings.contrast);
    contrastO_ = contrastOffset(settings.contrast);
    saturating_ = settings.saturation != 0;
    saturationFactor_ = saturationFactor(settings.saturation);
}

[[gnu::always_inline]] inline void ToneAdjuster::tonePixel(std::uint8_t* p) const {
    const std::uint64_t sum = contribution_[0][p[0]] + contribution_[1][p[1]] + contribution_[2][p[2]];
    const auto cb = std::int32_t(std::int64_t(sum >> kFieldBits & kFieldMask) - 3 * kBias);
    const auto cr = std::int32_t(std::int64_t(sum >> 2 * kFieldBits) - 3 * kBias);
    const std::int32_t y =
        std::clamp(std::min(std::int32_t(sum & kFieldMask), kMaxLuma) + luminanceOffset_, 0, kMaxLuma);
    const std::int32_t ys = std::max(0, y * contrastM_ + contrastO_) + 65536;
    p[0] = toByte((cr * 1436 + ys) >> 17);
    p[1] = toByte((ys - cb * 352 - cr * 731) >> 17);
    p[2] = toByte((cb * 1814 + ys) >> 17);
}

std::uint32_t ToneAdjuster::roundedQuotient(std::uint32_t numerator, std::uint32_t divisor) const {
    // round(n / d) with halves up, as floor((2n + d) / 2d). The multiply by
    // the rounded-up reciprocal is exact for numerators below 2^32 / 1020,
    // far above the largest here (2 x 256 x 255 + 510).
    return std::uint32_t(((2 * numerator + divisor) * reciprocal_[2 * divisor]) >> 32);
}

// One pixel through hue, lightness and saturation and back, with the
// saturation scaled. Hue in whole degrees, lightness and saturation 0..255.
[[gnu::always_inline]] inline void ToneAdjuster::saturate(std::uint8_t* p) const {
    const int r = p[0], g = p[1], b = p[2];
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const int l = (mx + mn + 1) >> 1;
    if (mx == mn) {
        p[0] = p[1] = p[2] = std::uint8_t(l);
        return;
    }
    const int d = mx - mn;
    const std::uint32_t s = roundedQuotient(256 * d, l > 128 ? 510 - mx - mn : mx + mn);
    // round(60 x diff / d), halves away from zero, plus the sector's base.
    auto sector = [&](int diff, int base) {
        const int q = int(roundedQuotient(60 * std::abs(diff), d));
        return base + (diff < 0 ? -q : q);
    };
    int h = b == mx ? sector(r - g, 240) : g == mx ? sector(b - r, 120) : sector(g - b, 0);
    if (h < 0) h += 360;
    const int sat = std::min(int((s * saturationFactor_) >> 10), 255);
    if (sat == 0) {
        p[0] = p[1] = p[2] = std::uint8_t(l);
        return;
    }
    const int t = l >= 128 ? l + sat - ((l * sat + 128) >> 8) : (l * (sat + 256) + 128) >> 8;
    const int a = 2 * l - t;
    // a + (t - a) x ramp(theta); t >= l >= a, so the shift rounds a
    // non-negative product.
    const std::uint16_t* weight = hueWeight_.data() + 120 + h;
    auto channel = [&](int offset) { return toByte(a + (((t - a) * weight[offset] + 512) >> 10)); };
    p[0] = channel(120);
    p[1] = channel(0);
    p[2] = channel(-120);
}

template <bool Tone, bool Saturating>
void ToneAdjuster::adjust(std::uint8_t* rgb, std::size_t pixels) const {
    for (std::uint8_t* p = rgb; p != rgb + 3 * pixels; p += 3) {
        if constexpr (Tone) tonePixel(p);
        if constexpr (Saturating) saturate(p);
        p[0] = curve_[0][p[0]];
        p[1] = curve_[1][p[1]];
        p[2] = curve_[2][p[2]];
    }
}

void ToneAdjuster::adjustTone(std::uint8_t* rgb, std::size_t pixels) const {
    for (std::uint8_t* p = rgb; p != rgb + 3 * pixels; p += 3) tonePixel(p);
}

void ToneAdjuster::adjustColour(std::uint8_t* rgb, std::size_t pixels) const {
    saturating_ ? adjust<false, true>(rgb, pixels) : adjust<false, false>(rgb, pixels);
}

void ToneAdjuster::adjustBoth(std::uint8_t* rgb, std::size_t pixels) const {
    saturating_ ? adjust<true, true>(rgb, pixels) : adjust<true, false>(rgb, pixels);
}

} // namespace zel
