/*
 * Recomputes each tone, colour and sharpening step per pixel in double precision, with floor
 * divisions in place of the integer shifts, so the tests get a result that does not depend on the
 * adjusters' tables or vector code. The tone helpers take one Rgb and return the adjusted one. The
 * two pass functions chain them in a fixed order: gamma, then brightness and contrast, then
 * saturation, then the per-channel curves. referenceUnsharp works on a whole packed RGB buffer
 * because it needs neighbours, and edgeValueImage supplies seeded images for it.
 */
#include "reference_adjustment.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace zel::test {

namespace {

// After the clamp the value is non-negative, so truncation equals floor: 254.9 gives 254 and -3
// gives 0.
int clampByte(double v) { return int(std::clamp(v, 0.0, 255.0)); }

// a / b rounded down, for the arithmetic right shifts of the formulas.
int floorDiv(double a, double b) { return int(std::floor(a / b)); }

// Luminance and colour-difference contribution, in 1/128 of a level.
int part(int value, double k) { return int(std::floor(value * 128 * k + 0.5)); }

// Brings any integer, negatives included, into 0..359: -120 gives 240 and 480 gives 120.
int wrapDegrees(int h) { return ((h % 360) + 360) % 360; }

} // namespace

Rgb referenceGamma(Rgb p, int gamma100) {
    const double g = gamma100 / 100.0;
    // The ratio v^g / 255^g keeps 0 at 0 and 255 at 255 for any exponent; gamma100 is the exponent
    // times 100, so 100 gives exponent 1.
    for (int& v : p) v = clampByte(std::floor(std::pow(v, g) / std::pow(255.0, g) * 255.0));
    return p;
}

Rgb referenceBrightnessContrast(Rgb p, int brightness, int contrast) {
    const auto [r, g, b] = p;
    // Luminance in 1/128 of a level; for white the parts are 9759 + 19160 + 3721 = 32640 = 255 ×
    // 128, and the min keeps any rounded sum at or below that.
    double y = std::min(part(r, 0.299) + part(g, 0.587) + part(b, 0.114), 32640);
    const double cb = part(b, 0.5) - part(r, 0.1687) - part(g, 0.3313);
    const double cr = part(r, 0.5) - part(g, 0.4187) - part(b, 0.0813);
    if (brightness != 0) {
        // Negative steps scale by 160 and positive steps by 211.2 with rounding: -20 gives -3200
        // (25 levels down) and 20 gives 4224 (33 levels up).
        const double offset = brightness < 0 ? 160.0 * brightness : std::floor(211.2 * brightness + 0.5);
        y = std::clamp(y + offset, 0.0, 32640.0);
    }
    // Without contrast the luminance still gains the 1024 scale, so both branches reach the final
    // division at the same scale.
    double ys = y * 1024;
    if (contrast != 0) {
        // Since y·m + o = 1024·y + 20.48c·(y − 16384), contrast pivots on y = 16384, level 128;
        // step 20 gives m = 1434 and o = -6710886, and the max sends negative results to black.
        const double m = std::floor(1024 + 20.48 * contrast + 0.5);
        const double o = std::floor(-20.48 * contrast * 16384 + 0.5);
        ys = std::max(0.0, y * m + o);
    }
    // Dividing by 131072 = 128 × 1024 removes both scales, and adding half of it rounds to
    // nearest; the colour-difference coefficients are in 1/1024.
    return {clampByte(floorDiv(cr * 1436 + ys + 65536, 131072)),
            clampByte(floorDiv(ys - cb * 352 - cr * 731 + 65536, 131072)),
            clampByte(floorDiv(cb * 1814 + ys + 65536, 131072))};
}

Rgb referenceSaturation(Rgb p, int step) {
    const auto [r, g, b] = p;
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // Lightness is the rounded midpoint of the extreme channels: max 200 and min 100 give 150.
    const int l = (mx + mn + 1) / 2;
    int s = 0, h = 0;
    if (mx != mn) {
        const double d = mx - mn;
        // Saturation in 1/256; above lightness 128 the denominator is the distance from white.
        // (200,100,100) gives l 150, denominator 510 − 300 = 210, s = round(25600 / 210) = 122. A
        // pure primary has l 128 and s 256, which the later clamp cuts to 255.
        s = int(std::round(256 * d / (l > 128 ? 510 - mx - mn : mx + mn)));
        // When channels tie for the maximum, the later assignment wins, so blue overrides green
        // and green overrides red.
        if (r == mx) h = int(std::round(60 * (g - b) / d));
        if (g == mx) h = int(std::round(60 * (b - r) / d)) + 120;
        if (b == mx) h = int(std::round(60 * (r - g) / d)) + 240;
        h = wrapDegrees(h);
    }
    // Step 20 gives 1408 and step -20 gives 640, so saturation is scaled by 1408/1024 or 640/1024.
    const int factor = int(std::floor(1024 + 19.2 * step + 0.5));
    const int s2 = std::clamp(floorDiv(double(s) * factor, 1024), 0, 255);
    // With no saturation left, the colour becomes the grey of its lightness.
    if (s2 == 0) return {l, l, l};
    // t is the upper channel level and a = 2l − t the lower one, so the two average to l; the +128
    // rounds each /256 product.
    const int t = l >= 128 ? l + s2 - floorDiv(l * s2 + 128, 256) : floorDiv(l * (s2 + 256) + 128, 256);
    const int a = 2 * l - t;
    // Piecewise curve over the hue angle: a rising ramp from a to t over 0..60 degrees (17/1024
    // stands in for 1/60, with 512 rounding), flat at t up to 180, falling back to a over 180..240
    // and flat at a after that.
    auto hue = [&](int theta) {
        theta = wrapDegrees(theta);
        if (theta < 60) return a + floorDiv((t - a) * theta * 17.0 + 512, 1024);
        if (theta < 180) return t;
        if (theta < 240) return a + floorDiv((t - a) * (240 - theta) * 17.0 + 512, 1024);
        return a;
    };
    // Red reads the curve 120 degrees ahead of the hue, blue 120 behind, green at the hue itself.
    return {clampByte(hue(h + 120)), clampByte(hue(h)), clampByte(hue(h - 120))};
}

// Each step must lie in -20..20 to index the 41 entries; step 0 picks 1.00, and larger entries
// raise the normalised value to a smaller power, which lightens it.
Rgb referenceCurves(Rgb p, const std::array<int, 3>& steps) {
    static constexpr float kGamma[41] = {0.30f, 0.34f, 0.37f, 0.41f, 0.44f, 0.48f, 0.51f, 0.55f, 0.58f,
                                         0.62f, 0.65f, 0.69f, 0.72f, 0.76f, 0.79f, 0.83f, 0.86f, 0.90f,
                                         0.93f, 0.97f, 1.00f, 1.10f, 1.20f, 1.35f, 1.40f, 1.50f, 1.60f,
                                         1.70f, 1.80f, 1.90f, 2.00f, 2.10f, 2.20f, 2.35f, 2.40f, 2.50f,
                                         2.60f, 2.70f, 2.80f, 2.90f, 3.00f};
    for (int c = 0; c < 3; ++c) {
        const double x = kGamma[steps[c] + 20];
        p[c] = clampByte(std::floor(std::pow(p[c] / 255.0, 1 / x) * 255));
    }
    return p;
}

Rgb referenceFirstTonePass(Rgb p, const ToneSteps& s) {
    // Gamma is applied before brightness and contrast, on the unclamped channel values.
    return referenceBrightnessContrast(referenceGamma(p, s.gamma100), s.brightness, s.contrast);
}

Rgb referenceSecondTonePass(Rgb p, const ToneSteps& s) {
    // Step 0 skips the HSL round trip, so its rounding never touches colours while saturation is
    // neutral.
    if (s.saturation != 0) p = referenceSaturation(p, s.saturation);
    return referenceCurves(p, s.channelGamma);
}

std::vector<std::uint8_t> referenceUnsharp(const std::vector<std::uint8_t>& image, int width, int height,
                                           int threshold, int percent) {
    // Outside the image, the nearest row and column repeat.
    auto at = [&](int y, int x, int c) {
        // Packed row-major RGB, three bytes per pixel; clamping both coordinates repeats the
        // border rows and columns.
        return int(image[(std::size_t(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)) * 3 + c]);
    };
    // A channel is an edge when any of its four neighbours differs by more than threshold, so
    // threshold 255 marks nothing and leaves the image as it is.
    auto edge = [&](int y, int x, int c) {
        const int v = at(y, x, c);
        return std::abs(v - at(y - 1, x, c)) > threshold || std::abs(v - at(y + 1, x, c)) > threshold ||
               std::abs(v - at(y, x - 1, c)) > threshold || std::abs(v - at(y, x + 1, c)) > threshold;
    };
    // 325 percent gives 832; 51 percent gives floor(130.56) = 130.
    const double amount = std::floor(percent * 256.0 / 100);
    std::vector<std::uint8_t> out(image.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = at(y, x, c);
                int result = v;
                // A channel is sharpened when it, or the same channel of its left or upper
                // neighbour, is an edge.
                if (edge(y, x, c) || edge(y, x - 1, c) || edge(y - 1, x, c)) {
                    int sum = 0;
                    for (int dy = -2; dy <= 2; ++dy)
                        for (int dx = -2; dx <= 2; ++dx) sum += at(y + dy, x + dx, c);
                    // The sum is non-negative, so the integer division floors; border windows
                    // reuse clamped pixels.
                    const int mean = sum / 25;
                    // Example: v 200, mean 150, percent 100 (amount 256) gives 250; the result is
                    // clamped to 0..255.
                    result = clampByte(v + floorDiv((v - mean) * amount, 256));
                }
                out[(std::size_t(y) * width + x) * 3 + c] = std::uint8_t(result);
            }
    return out;
}

std::vector<std::uint8_t> edgeValueImage(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, kEdgeValues.size() - 1);
    std::vector<std::uint8_t> image(std::size_t(width) * height * 3);
    // Each byte is drawn independently from the six values, so neighbouring differences range from
    // 0 through 1, 126 and 127 up to 255, and one seed always gives the same image.
    for (std::uint8_t& v : image) v = std::uint8_t(kEdgeValues[pick(random)]);
    return image;
}

} // namespace zel::test
