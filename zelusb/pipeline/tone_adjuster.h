// Tone and colour steps of the colour adjustment of a caller's image: gamma,
// brightness and contrast through luminance and colour differences,
// saturation through a hue-lightness-saturation round trip, and per-channel
// gamma curves. The fixed tables are built once; configure() derives the
// per-call curves from the settings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "zelusb/pipeline/colour_adjust_settings.h"

namespace zel {

class ToneAdjuster {
public:
    static constexpr int kMinStep = -20;
    static constexpr int kMaxStep = 20;
    static constexpr int kMaxLuma = 255 * 128;  // luminance in 1/128 levels

    // The eight luminance and colour-difference tables, t(i) = round(i * 128 * k).
    enum LumaTable { YFromR, YFromG, YFromB, CbFromR, CbFromG, CrFromG, CrFromB, Half, kLumaTables };

    ToneAdjuster();

    // Step tables, indexed by a step -20..20.
    std::int32_t brightnessOffset(int step) const { return brightness_[index(step)]; }
    std::int32_t saturationFactor(int step) const { return saturation_[index(step)]; }
    std::int32_t contrastFactor(int step) const { return contrastFactor_[index(step)]; }
    std::int32_t contrastOffset(int step) const { return contrastOffset_[index(step)]; }
    static float channelGamma(int step);
    std::int32_t luma(LumaTable table, std::uint8_t value) const { return luma_[table][value]; }

    // Takes the settings of one call. Steps outside -20..20 (a settings file
    // is not range-checked) are taken as the nearest end of the range.
    void configure(const ColourAdjustSettings& settings);

    // First tone pass over `pixels` RGB pixels in place: gamma, then
    // brightness and contrast.
    void adjustTone(std::uint8_t* rgb, std::size_t pixels) const;
    // Second tone pass: saturation (when its step is not 0), then the
    // channel curves.
    void adjustColour(std::uint8_t* rgb, std::size_t pixels) const;
    // Both passes, each pixel in turn (when nothing runs between them).
    void adjustBoth(std::uint8_t* rgb, std::size_t pixels) const;

private:
    static int clampStep(int step);
    static std::size_t index(int step) { return std::size_t(clampStep(step) - kMinStep); }
    template <bool Tone, bool Saturating>
    void adjust(std::uint8_t* rgb, std::size_t pixels) const;
    void tonePixel(std::uint8_t* pixel) const;
    void saturate(std::uint8_t* pixel) const;
    std::uint32_t roundedQuotient(std::uint32_t numerator, std::uint32_t divisor) const;

    static constexpr std::size_t kSteps = kMaxStep - kMinStep + 1;
    std::array<std::int32_t, kSteps> brightness_{};
    std::array<std::int32_t, kSteps> saturation_{};
    std::array<std::int32_t, kSteps> contrastFactor_{};
    std::array<std::int32_t, kSteps> contrastOffset_{};
    std::int32_t luma_[kLumaTables][256] = {};
    // 2^32 / d rounded up, for exact division by d = 1..1020 with a multiply.
    std::array<std::uint64_t, 1021> reciprocal_{};
    // The hue ramp in 1/1024 for hue angles -120..479: 17 per degree up to
    // 60, 1024 from 60 to 180, down again to 240, 0 beyond.
    std::array<std::uint16_t, 600> hueWeight_{};

    // Per call: each channel's gamma-corrected contribution to luminance and
    // the two colour differences, packed in 21-bit fields (see configure).
    std::uint64_t contribution_[3][256] = {};
    std::uint8_t curve_[3][256] = {};
    std::int32_t luminanceOffset_ = 0;
    std::int32_t contrastM_ = 1024;
    std::int32_t contrastO_ = 0;
    std::int32_t saturationFactor_ = 1024;
    bool saturating_ = false;
};

} // namespace zel
