/*
 * Builds the page every imagefx benchmark shares: the settings start from test::pageRecord for
 * this width, row count and head, then turn on the matte texture and give all four planes the same
 * tables. The image is three planes of a smooth sine-cosine pattern with noise from a fixed seed,
 * so every run gets the same bytes.
 */
#include "page_setup.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "imagefx/page_record.h"

namespace zel::imagefx::bench {

ImageFxSettings pageSettings() {
    ImageFxSettings s = test::pageRecord(kWidth, kRows, kHeadWidth);
    s.texture = 1;
    s.textureMode = IMAGEFX_TEXTURE_MATTE;
    for (int p = 0; p < 4; ++p) {
        for (int v = 0; v < 256; ++v) {
            // The curve goes from 0 at level 0 up to 900 at level 255.
            s.energy[p][v] = static_cast<std::uint16_t>(900.0 * std::pow(v / 255.0, 1.2));
            s.heatWeight[p][v] = static_cast<std::uint16_t>(64 + v);
            s.risingGain[p][v] = 300;
            s.fallingGain[p][v] = 150;
        }
        s.kx[p] = 32;
        s.ky[p] = 24;
        s.threshold[p] = 4;
        s.limitBase[p] = 32768 * 400;
    }
    return s;
}

std::vector<unsigned char> pageImage() {
    std::vector<unsigned char> image(3 * std::size_t{kRows} * kWidth);
    std::mt19937 random(1);
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The base lies between 28 and 228, and the noise of 0 to 15 raises it to at most
                // 243.
                const double base = 128 + 100 * std::sin(0.004 * x * (p + 1)) * std::cos(0.003 * y);
                image[(std::size_t(p) * kRows + y) * kWidth + x] =
                    static_cast<unsigned char>(std::clamp(base + static_cast<int>(random() % 16), 0.0, 255.0));
            }
    return image;
}

} // namespace zel::imagefx::bench
