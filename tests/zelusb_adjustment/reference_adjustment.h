// The adjustment steps computed straight from their formulas, pixel by pixel
// in double precision with floor divisions, as an independent check of the
// table-driven and vectorised code.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zel::test {

using Rgb = std::array<int, 3>;

// The values the edge cases are built from.
inline constexpr std::array<int, 6> kEdgeValues = {0, 1, 127, 128, 254, 255};

struct ToneSteps {
    int gamma100 = 100;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    std::array<int, 3> channelGamma = {0, 0, 0};
};

Rgb referenceGamma(Rgb p, int gamma100);
Rgb referenceBrightnessContrast(Rgb p, int brightness, int contrast);
Rgb referenceSaturation(Rgb p, int step);
Rgb referenceCurves(Rgb p, const std::array<int, 3>& steps);
// Step 1 and step 3 of the tone adjustment.
Rgb referenceFirstTonePass(Rgb p, const ToneSteps& s);
Rgb referenceSecondTonePass(Rgb p, const ToneSteps& s);

// The unsharp mask over width x height RGB pixels.
std::vector<std::uint8_t> referenceUnsharp(const std::vector<std::uint8_t>& image, int width, int height,
                                           int threshold, int percent);

// width x height pixels whose values are drawn from kEdgeValues.
std::vector<std::uint8_t> edgeValueImage(int width, int height, unsigned seed);

} // namespace zel::test
